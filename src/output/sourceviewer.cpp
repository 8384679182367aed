/*
 * A read-only dialog that shows the given lines in a fixed-width, unwrapped editor and can save
 * them to a local file. The constructor builds a toolbar whose Save Local action runs saveLocal(),
 * and a Close button that accepts the dialog. saveLocal() asks for a file name and writes the
 * editor's text with CR LF line ends. It runs inside ui::guarded, which receives the runtime_error
 * thrown when the write fails. When services were given, the busy indication lasts while the file
 * is written.
 */
#include "output/sourceviewer.h"
#include "ui/helppage.h"

#include "ui/icons.h"
#include "ui/mainservices.h"
#include "ui/prompt.h"
#include "ui/toolbarstyle.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QToolBar>
#include <QVBoxLayout>
#include <optional>

TViewSource::TViewSource(const QString &caption, const QStringList &lines, QWidget *parent,
                         ui::MainServices *services)
    : QDialog(parent), m_services(services)
{
    setObjectName(QStringLiteral("ViewSource"));
    ui::setHelpPage(this, QStringLiteral("viewer.html"));
    setWindowTitle(caption);
    resize(720, 480);
    auto *layout = new QVBoxLayout(this);
    auto *tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("ToolBar1"));
    ui::followToolBarStyle(tools);
    auto *save = tools->addAction(QStringLiteral("Save Local"));
    save->setObjectName(QStringLiteral("B_SaveLocal"));
    ui::setActionIcon(save);
    save->setToolTip(QStringLiteral("Save Local Copy"));
    save->setStatusTip(QStringLiteral("Save Local Copy"));
    layout->setMenuBar(tools);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);
    // Each line stays on one screen line, so columns in the source stay aligned.
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::Monospace);
    fixed.setPixelSize(11);
    m_memo->setFont(fixed);
    // An empty list gives an empty editor, and saving it then writes an empty file.
    m_memo->setPlainText(lines.join(u'\n'));
    layout->addWidget(m_memo, 1);
    auto *buttons = new QHBoxLayout();
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("B_Close"));
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(save, &QAction::triggered, this, &TViewSource::saveLocal);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

QString TViewSource::text() const
{
    return m_memo->toPlainText();
}

void TViewSource::saveLocal()
{
    ui::guarded(this, [this] {
        QString name = ui::prompter().saveFileName(this, QStringLiteral("Save Local"), QString(),
                                                   QStringLiteral("Text file (*.txt);;Any file (*)"));
        // An empty name, such as from a cancelled prompt, writes nothing.
        if (name.isEmpty())
            return;
        // Only a name with no suffix gets one: "notes" becomes "notes.txt", while "notes.log" is
        // kept as typed.
        if (QFileInfo(name).suffix().isEmpty())
            name += QStringLiteral(".txt");
        // The busy scope is optional because services may be null; it ends when the lambda returns
        // or throws.
        std::optional<ui::BusyScope> busy;
        if (m_services)
            busy.emplace(*m_services);
        // Replaces a file of that name whole, or leaves it as it was when the write fails.
        QSaveFile file(name);
        // Every line ends with CR LF, the last one too.
        const QString text = m_memo->toPlainText();
        // For example, "a\nb" becomes "a\r\nb\r\n". Empty text gives zero bytes rather than a lone
        // CR LF.
        const QByteArray bytes = text.isEmpty() ? QByteArray() : text.toUtf8().replace("\n", "\r\n") + "\r\n";
        // The checks short-circuit, so commit() runs only after every byte was written; the
        // message carries the file's own error text.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw std::runtime_error(
                QStringLiteral("Cannot write \"%1\": %2. Choose another name or folder.").arg(name, file.errorString())
                    .toStdString());
    });
}
