#include "output/sourceviewer.h"

#include "ui/prompt.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

TViewSource::TViewSource(const QString &caption, const QStringList &lines, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ViewSource"));
    setWindowTitle(caption);
    resize(720, 480);
    auto *layout = new QVBoxLayout(this);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::Monospace);
    m_memo->setFont(fixed);
    m_memo->setPlainText(lines.join(u'\n'));
    layout->addWidget(m_memo, 1);
    auto *buttons = new QHBoxLayout();
    auto *save = new QPushButton(QStringLiteral("Save Local"), this);
    save->setObjectName(QStringLiteral("B_SaveLocal"));
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("B_Close"));
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, [this] { ui::guarded(this, [this] { saveLocal(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

QString TViewSource::text() const
{
    return m_memo->toPlainText();
}

void TViewSource::saveLocal()
{
    const QString name = ui::prompter().saveFileName(this, QStringLiteral("Save Local"), QString(),
                                                     QStringLiteral("Text Files (*.txt);;All Files (*)"));
    if (name.isEmpty())
        return;
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_memo->toPlainText().toUtf8().replace("\n", "\r\n")) < 0
        || !file.commit())
        throw std::runtime_error(QStringLiteral("Unable to write to %1").arg(name).toStdString());
}
