/*
 * A modal dialog asks for a new object name, library and description, showing only the panels the
 * caller selects. The edits keep upper case and start from the given values. accept checks the
 * name and library when their panels are shown, and stays open on the first problem. ask runs the
 * dialog and writes the values back only when it is accepted.
 */
#include "app/newnames.h"
#include "ui/helppage.h"

#include "host/namecheck.h"
#include "ui/upperedit.h"
#include "ui/prompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// An edit that turns what is typed into upper case, as the host keeps names.
QLineEdit *upperCaseEdit(QWidget *parent, const char *name, int limit)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // The limit caps the text length: 10 for the name and library, 50 for the description.
    edit->setMaxLength(limit);
    ui::keepUpperCase(edit);
    return edit;
}

// One labelled panel holding an edit.
QLineEdit *addPanel(QDialog *dialog, QVBoxLayout *layout, const char *panel, const char *edit, const char *label,
                    int limit, bool shown)
{
    auto *box = new QWidget(dialog);
    box->setObjectName(QString::fromLatin1(panel));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto *caption = new QLabel(QString::fromLatin1(label), box);
    caption->setMinimumWidth(100);
    QLineEdit *e = upperCaseEdit(box, edit, limit);
    // Only limits above 10 get the 320-pixel width here, which means the description. Names get
    // 110.
    e->setMinimumWidth(limit > 10 ? 320 : 110);
    caption->setBuddy(e);
    row->addWidget(caption);
    row->addWidget(e, 1);
    // A hidden panel is still built and filled, so values() can read all three edits. A hidden
    // widget takes no room in the fixed-size layout.
    box->setVisible(shown);
    layout->addWidget(box);
    return e;
}

} // namespace

TNewNames::TNewNames(const QString &caption, Panels panels, const Values &start, QWidget *parent)
    : QDialog(parent), m_panels(panels)
{
    setObjectName(QStringLiteral("NewNames"));
    ui::setHelpPage(this, QStringLiteral("fileops.html"));
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    // The dialog is as big as the panels shown.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_name = addPanel(this, layout, "P_Name", "E_obj", "New Object Name", 10, panels & NamePanel);
    m_library = addPanel(this, layout, "P_Lib", "E_Lib", "New Library", 10, panels & LibraryPanel);
    m_description = addPanel(this, layout, "P_Desc", "E_Descr", "New Descr.", 50, panels & DescriptionPanel);
    // The start values are upper-cased when set, so they match what typing gives.
    m_name->setText(start.name.toUpper());
    m_library->setText(start.library.toUpper());
    m_description->setText(start.description.toUpper());

    auto *buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("P_Button"));
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    auto *ok = new QPushButton(QStringLiteral("OK"), buttons);
    ok->setObjectName(QStringLiteral("B_OK"));
    // As the default button, OK runs accept when Enter is pressed in an edit.
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), buttons);
    cancel->setObjectName(QStringLiteral("B_Cancel"));
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addWidget(buttons);
    connect(ok, &QPushButton::clicked, this, &TNewNames::accept);
    connect(cancel, &QPushButton::clicked, this, &TNewNames::reject);
}

TNewNames::Values TNewNames::values() const
{
    // The name and library are trimmed, both for the checks and for the result. The description
    // keeps its spaces.
    return {m_name->text().trimmed(), m_library->text().trimmed(), m_description->text()};
}

void TNewNames::accept()
{
    // A name goes into a CL command only when the host takes it as a name; the dialog stays
    // open for the user to mend it.
    const Values v = values();
    // Pairs each panel flag with its value and the edit to focus. This order reports a name
    // problem before a library problem.
    const std::pair<Panel, std::pair<QString, QLineEdit *>> checks[] = {
        {NamePanel, {v.name, m_name}}, {LibraryPanel, {v.library, m_library}}};
    for (const auto &[panel, check] : checks) {
        // A hidden panel's value is not checked.
        if (!(m_panels & panel))
            continue;
        const QString what = panel == NamePanel ? QStringLiteral("object") : QStringLiteral("library");
        // A non-empty result is the message for the user; an empty result means the host takes the
        // name.
        if (const QString wrong = host::systemNameProblem(check.first, what); !wrong.isEmpty()) {
            ui::prompter().message(this, QMessageBox::Warning, QStringLiteral("Error"), wrong, QMessageBox::Ok,
                                   QMessageBox::Ok);
            // Returning before QDialog::accept keeps exec running, with focus on the edit to
            // correct.
            check.second->setFocus();
            return;
        }
    }
    QDialog::accept();
}

// values works both ways: it supplies the start texts and, only on accept, receives the results.
// On cancel it is left as passed in.
bool TNewNames::ask(QWidget *parent, const QString &caption, Panels panels, Values &values)
{
    TNewNames dialog(caption, panels, values, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    values = dialog.values();
    return true;
}
