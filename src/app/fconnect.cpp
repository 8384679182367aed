/*
 * Asks for an alias and a library, checks them and hands them back to the caller of run. run fills
 * the fields, shows the dialog modally and returns the trimmed values only when save accepted it.
 * save rejects an empty alias, an empty library or an invalid library name, and writes the library
 * back in upper case first. A button beside the library field opens a panel listing host
 * libraries, filled by a host command followed by an SQL query.
 */
#include "app/fconnect.h"
#include "ui/helppage.h"

#include "host/namecheck.h"
#include "ui/upperedit.h"
#include "db/connection.h"
#include "host/commandrunner.h"
#include "ui/mainservices.h"
#include "ui/prompt.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TFConnect::TFConnect(ui::MainServices &services, host::CommandRunner &runner, db::Connection &sql, QWidget *parent)
    : QDialog(parent), m_services(services), m_runner(runner), m_sql(sql)
{
    setObjectName(QStringLiteral("FConnect"));
    ui::setHelpPage(this, QStringLiteral("register.html"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    // The list query names the temporary library in any case; the program's name and naming
    // are put in at creation.
    m_listQuery =
        host::RewriteTempLibrary(QStringLiteral("select ODOBNM \nfrom \nqtemp.liblist"), m_runner.SqlNaming());

    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout();
    m_alias = new QLineEdit(this);
    m_alias->setObjectName(QStringLiteral("E_Alias"));
    // Both fields accept at most 50 characters.
    m_alias->setMaxLength(50);
    form->addRow(QStringLiteral("Alias"), m_alias);
    auto *libRow = new QHBoxLayout();
    m_library = new QLineEdit(this);
    m_library->setObjectName(QStringLiteral("E_LibName"));
    m_library->setMaxLength(50);
    ui::keepUpperCase(m_library);
    m_listButton = new QToolButton(this);
    m_listButton->setObjectName(QStringLiteral("SpeedButton1"));
    m_listButton->setText(QStringLiteral("..."));
    libRow->addWidget(m_library);
    libRow->addWidget(m_listButton);
    form->addRow(QStringLiteral("Library"), libRow);
    layout->addLayout(form);

    m_listPanel = new QWidget(this);
    m_listPanel->setObjectName(QStringLiteral("ListPanel"));
    auto *listLayout = new QVBoxLayout(m_listPanel);
    listLayout->setContentsMargins(0, 0, 0, 0);
    m_list = new QListWidget(m_listPanel);
    m_list->setObjectName(QStringLiteral("ListLibrary"));
    listLayout->addWidget(m_list);
    // The panel stays hidden until the list button is used; listShown reads this state.
    m_listPanel->hide();
    layout->addWidget(m_listPanel, 1);

    auto *buttons = new QHBoxLayout();
    buttons->addStretch();
    m_save = new QPushButton(QStringLiteral("Save"), this);
    m_save->setObjectName(QStringLiteral("B_Save"));
    m_save->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("B_cancel"));
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    connect(m_listButton, &QToolButton::clicked, this, [this] { ui::guarded(this, [this] { showLibraryList(); }); });
    // Clicking an entry only copies it into the library field; it neither validates it nor closes
    // the dialog.
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { m_library->setText(item->text()); });
    // Save goes through save rather than accept, so invalid input leaves the dialog open.
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFConnect::listShown() const
{
    // isHidden reports the panel's own state even while the dialog itself is not on screen, where
    // isVisible would be false.
    return !m_listPanel->isHidden();
}

bool TFConnect::run(const QString &caption, QString &alias, QString &library)
{
    setWindowTitle(caption);
    m_alias->setText(alias);
    m_library->setText(library);
    m_alias->setFocus();
    // Cancel or closing the window leaves alias and library untouched and returns false.
    if (exec() != QDialog::Accepted)
        return false;
    alias = m_alias->text().trimmed();
    library = m_library->text().trimmed();
    return true;
}

void TFConnect::save()
{
    const QString alias = m_alias->text().trimmed();
    // The library is uppercased before checking, so the name check sees the form that is returned;
    // the alias keeps its case.
    const QString library = m_library->text().trimmed().toUpper();
    auto problem = [this](const QString &text) {
        // Either answer returns to the dialog, which stays open.
        ui::prompter().message(this, QMessageBox::Warning, QStringLiteral("Error"), text,
                               QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry);
    };
    if (alias.isEmpty())
        return problem(QStringLiteral("Specify an alias"));
    if (library.isEmpty())
        return problem(QStringLiteral("Specify the library"));
    // The library reaches CL commands and SQL: only a valid host name may pass.
    if (const QString wrong = host::systemNameProblem(library, QStringLiteral("library")); !wrong.isEmpty())
        return problem(wrong);
    // Writing the uppercased name back makes run return it, since run reads the field after exec
    // ends.
    m_library->setText(library);
    accept();
}

void TFConnect::showLibraryList()
{
    // The list is filled once per dialog: the panel is never hidden again, so later clicks do
    // nothing.
    if (listShown())
        return;
    ui::BusyScope busy(m_services);
    m_listPanel->show();
    // Grows the dialog by 200 pixels to make room for the newly shown panel.
    resize(width(), height() + 200);
    // The command gets the temporary library and LIBLIST, the same table the query names, and must
    // run before the query opens it.
    m_runner.RunHostCommand(
        host::Format(host::CommandTemplate::LibraryList, {host::TempLibrary, QStringLiteral("LIBLIST")}));
    // Naming is applied just before the query runs, and the result is kept in m_listQuery.
    m_listQuery = m_runner.ApplyNaming(m_listQuery);
    auto cursor = m_sql.openCursor(m_listQuery);
    // Fetches rows 100 at a time until the cursor reports its end, adding each row's first column
    // trimmed.
    m_list->clear();
    while (!cursor->atEnd()) {
        for (const db::Row &row : cursor->fetch(100))
            m_list->addItem(row.value(0).toString().trimmed());
    }
}
