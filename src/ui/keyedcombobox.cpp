/*
 * Stores each entry's key as its item data, so key lookups go through itemData and findData, and
 * only the user's activated signal becomes keyChosen.
 */
#include "ui/keyedcombobox.h"

#include <QSignalBlocker>

namespace ui {

KeyedComboBox::KeyedComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    connect(this, &QComboBox::activated, this, [this](int index) { emit keyChosen(index, keyAt(index)); });
}

void KeyedComboBox::addEntry(const QString &text, const QString &key)
{
    const QSignalBlocker quiet(this);
    addItem(text, key);
    // An entry is chosen, not taken by default.
    if (count() == 1)
        setCurrentIndex(-1);
}

QString KeyedComboBox::key() const
{
    return keyAt(currentIndex());
}

QString KeyedComboBox::keyAt(int index) const
{
    return index >= 0 && index < count() ? itemData(index).toString() : QString();
}

void KeyedComboBox::setKey(const QString &key)
{
    setCurrentIndex(key.isEmpty() ? -1 : findData(key));
}

} // namespace ui
