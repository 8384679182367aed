#pragma once

#include <QComboBox>

namespace ui {

// A drop-down list whose entries each carry a key beside the text shown. Choosing an entry
// reports its key; setting a key from outside selects the first entry with it. Several
// entries may share a key, so the position of the chosen entry tells them apart.
class KeyedComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit KeyedComboBox(QWidget *parent = nullptr);

    void addEntry(const QString &text, const QString &key);
    // The key of the selected entry, empty when none is selected.
    QString key() const;
    QString keyAt(int index) const;
    // Selects the first entry with the key, or none when no entry has it; reports nothing.
    void setKey(const QString &key);

signals:
    // The user chose an entry (also the one already selected).
    void keyChosen(int index, const QString &key);
};

} // namespace ui
