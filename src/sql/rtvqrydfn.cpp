/*
 * Drives the Retrieve QueryDfn Source dialog. The constructor wires the named actions and controls
 * to handlers, each run inside ui::guarded. It then prepares the host environment and fills the
 * alias list. Refresh maps the chosen alias to its library, and GetDataExecute reloads DQuery, the
 * in-memory table behind the grid, from QueryDefinitionSource::List. A double-click or RtvSource
 * fetches the chosen definition's SQL into SE_Query. CopyToQueryW copies that SQL into the target
 * editor, if the editor still exists, and then closes the dialog.
 */
#include "sql/rtvqrydfn.h"

#include "host/commandrunner.h"
#include "sql/queryservices.h"
#include "ui/mainservices.h"
#include "ui/memtablemodel.h"
#include "ui/prompt.h"
#include "ui/sqleditor.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QScopedValueRollback>
#include <QTableView>
#include <QToolButton>

namespace sql {

TRtvQryDfn::TRtvQryDfn(ui::MainServices &main, QueryServices &services, ui::SqlEditor *target,
                       const QString &library, QWidget *parent)
    : QDialog(parent), m_main(main), m_services(services), m_target(target), m_source(services.commandRunner()),
      m_library(library)
{
    setObjectName(QStringLiteral("RtvQryDfn"));
    // These are the two columns the host list rows fill; DSQuery shows them as Name and Query
    // Description.
    DQuery.setFields(
        {{QStringLiteral("ODOBNM"), QMetaType::QString, 10}, {QStringLiteral("ODOBTX"), QMetaType::QString, 50}});
    createLayout();

    const std::pair<const char *, void (TRtvQryDfn::*)()> handlers[] = {
        {"GetData", &TRtvQryDfn::GetDataExecute},
        {"CrtEnvironment", &TRtvQryDfn::CrtEnvironmentExecute},
        {"RtvSource", &TRtvQryDfn::RtvSourceExecute},
        {"CopyToQueryW", &TRtvQryDfn::CopyToQueryWExecute},
    };
    for (const auto &[name, handler] : handlers)
        connect(action(QString::fromLatin1(name)), &QAction::triggered, this,
                [this, handler] { ui::guarded(this, [this, handler] { (this->*handler)(); }); });
    connect(ToolButton2, &QToolButton::clicked, this, [this] { ui::guarded(this, [this] { ToolButton2Click(); }); });
    connect(QryGrid, &QTableView::doubleClicked, this, [this] { ui::guarded(this, [this] { QryGridDblClick(); }); });

    // This call is made directly, not through guarded.
    CrtEnvironmentExecute();
    m_busy = false;
    const AliasTable aliases = m_services.aliasTable();
    for (const host::AliasRecord &record : aliases.records)
        CB_Alias->addItem(record.alias);
    // No alias starts selected, so Refresh asks for one rather than listing the library passed in.
    CB_Alias->setCurrentIndex(-1);
}

TRtvQryDfn::~TRtvQryDfn()
{
    // The model is a child QObject, deleted only after the members, so it is detached here before
    // DQuery is destroyed.
    DSQuery->setTable(nullptr);
}

QAction *TRtvQryDfn::action(const QString &name) const
{
    return findChild<QAction *>(name, Qt::FindDirectChildrenOnly);
}

void TRtvQryDfn::CrtEnvironmentExecute()
{
    m_source.CreateEnvironment();
}

void TRtvQryDfn::ToolButton2Click()
{
    // Index -1 means nothing is chosen, even when the combo box shows text.
    const QString alias = CB_Alias->currentIndex() < 0 ? QString() : CB_Alias->currentText();
    if (alias.isEmpty()) {
        ui::prompter().message(this, QMessageBox::Information, windowTitle(),
                               QStringLiteral("Choose an alias first: the list shows the query definitions of its "
                                              "library."),
                               QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    // The table is fetched again because the alias may have been removed since the list was
    // filled.
    const AliasTable aliases = m_services.aliasTable();
    const auto record = std::find_if(aliases.records.begin(), aliases.records.end(),
                                     [&alias](const host::AliasRecord &r) { return r.alias == alias; });
    if (record == aliases.records.end()) {
        ui::prompter().message(this, QMessageBox::Warning, windowTitle(),
                               QStringLiteral("The alias %1 is no longer registered; choose another.").arg(alias),
                               QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    m_library = record->library;
    GetDataExecute();
}

void TRtvQryDfn::GetDataExecute()
{
    // Detaching, clearing and reattaching leaves the grid showing an empty table even when the
    // listing then fails.
    DSQuery->setTable(nullptr);
    DQuery.clear();
    DSQuery->setTable(&DQuery);
    std::unique_ptr<db::Cursor> list;
    try {
        ui::BusyScope busy(m_main);
        list = m_source.List(m_library);
    } catch (const QueryDefinitionError &e) {
        if (e.kind() != QueryDefinitionError::Kind::NoDefinitions)
            throw;
        ui::prompter().message(nullptr, QMessageBox::Critical, QStringLiteral("Error"), e.text(), QMessageBox::Ok,
                               QMessageBox::Ok);
        return;
    }
    ui::BusyScope busy(m_main);
    // Filled detached, so the grid is told once.
    DSQuery->setTable(nullptr);
    try {
        while (!list->atEnd())
            for (const db::Row &row : list->fetch(500))
                DQuery.append(row);
        list->close();
    } catch (...) {
        DSQuery->setTable(&DQuery);
        throw;
    }
    DSQuery->setTable(&DQuery);
    if (DSQuery->rowCount() > 0)
        QryGrid->setCurrentIndex(DSQuery->index(0, 0));
}

void TRtvQryDfn::QryGridDblClick()
{
    if (m_busy)
        return;
    const int row = QryGrid->currentIndex().row();
    if (row < 0)
        return;
    // The name field is read from the model's row and trimmed before it is used as the query name.
    m_queryName = DSQuery->value(row, QStringLiteral("ODOBNM")).toString().trimmed();
    RtvSourceExecute();
}

void TRtvQryDfn::RtvSourceExecute()
{
    // A double-click that arrives while the busy indication lets events run is dropped.
    if (m_busy)
        return;
    // m_busy returns to false when the function leaves, normally or by an exception.
    const QScopedValueRollback<bool> busyFlag(m_busy, true);
    ui::BusyScope busy(m_main);
    const RetrievedQuery query = m_source.Retrieve(m_library, m_queryName);
    SE_Query->setText(query.sql);
    QString warning = query.warning;
    // Host line ends become plain newlines in the label. warning is a copy because replace changes
    // its string in place.
    L_ParserWarning->setText(warning.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    L_ParserWarning->setVisible(!warning.isEmpty());
}

void TRtvQryDfn::CopyToQueryWExecute()
{
    // m_target is a QPointer, so an editor closed in the meantime reads as null and only the
    // dialog closes.
    if (m_target)
        m_target->replaceWholeText(SE_Query->text());
    accept();
}

} // namespace sql
