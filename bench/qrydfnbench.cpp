/*
 * Times the query definition retrieval dialog as it lists a library holding many query
 * definitions, against running the same DSPOBJD and walking its outfile directly. The library is
 * created and filled through an emulator job before the dialog exists. DialogHost stands in for
 * the main window: it gives the dialog the connection, a command runner, a statement history, an
 * alias table pointing at that library, and settings kept in a temporary config file. Both sides
 * must list exactly count definitions.
 */
#include "qrydfnbench.h"

#include "db/connection.h"
#include "emulator/hoststore.h"
#include "emulator/job.h"
#include "emulator/testdata.h"
#include "host/commandrunner.h"
#include "host/historystore.h"
#include "sql/queryservices.h"
#include "sql/rtvqrydfn.h"
#include "ui/configfile.h"
#include "ui/mainservices.h"
#include "ui/memtablemodel.h"
#include "ui/settings.h"

#include <QApplication>
#include <QComboBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

namespace bench {

namespace {

const QString Library = QStringLiteral("BENCHQ");

// The main window's services as far as the dialog uses them.
class DialogHost : public ui::MainServices, public sql::QueryServices {
public:
    explicit DialogHost(db::Connection &c) : m_connection(c), m_runner(c, true)
    {
        // The single alias maps BENCH on DEMO400, the same name hostSystemName returns, to the
        // benchmark library.
        m_aliases.records << host::AliasRecord{QStringLiteral("BENCH"), QStringLiteral("DEMO400"), Library, {}};
    }
    // Busy cursors, registry access, printing and help do nothing here, and the grid settings and
    // font are defaults.
    void BeginBusy(BusyCursor) override {}
    void EndBusy() override {}
    QString ReadRegistryString(const QString &) const override { return {}; }
    void WriteRegistryString(const QString &, const QString &) override {}
    QString hostSystemName() const override { return QStringLiteral("DEMO400"); }
    db::Connection &sqlConnection() override { return m_connection; }
    host::StatementHistory &statementHistory() override { return m_history; }
    bool sqlNaming() const override { return true; }
    db::GridFormatSettings gridFormatSettings() const override { return {}; }
    QFont gridFont() const override { return {}; }
    int queryCount() const override { return 1; }
    void queryWindowDestroyed() override {}
    bool printEditor(QWidget *, QsciScintilla *, const QString &) override { return false; }
    void showHelp(int) override {}
    host::CommandRunner &commandRunner() override { return m_runner; }
    sql::AliasTable aliasTable() const override { return m_aliases; }
    ui::Settings &settings() override { return m_settings; }

private:
    // The order of these members matters: they construct in declaration order, m_config takes a
    // path inside m_configDir, and m_settings is built from m_config.
    QTemporaryDir m_configDir;
    ui::ConfigFile m_config{m_configDir.filePath(QStringLiteral("Orvesta.cfg"))};
    ui::Settings m_settings{m_config};
    db::Connection &m_connection;
    host::CommandRunner m_runner;
    host::StatementHistory m_history;
    sql::AliasTable m_aliases;
};

} // namespace

Outcome benchQueryDefinitionList(db::Connection &connection, const QString &storePath, int count)
{
    Outcome o;
    o.name = QStringLiteral("qrydfn list");
    // Both sides run the same DSPOBJD, which writes the outfile row by row: most of the time.
    o.goal = 2;
    host::CommandRunner runner(connection, true);
    // The library has to exist before the job adds definitions to it.
    runner.RunHostCommand(QStringLiteral("CRTLIB LIB(%1)").arg(Library));
    {
        // The braces end the job's lifetime before the dialog and the baseline read the library.
        emu::Job job(storePath, emu::HostStore::DemoSystem, emu::HostStore::DefaultUser);
        QList<emu::TestQueryDefinition> definitions;
        // Names are Q plus the index padded to six digits (i = 42 gives Q000042), so 10000
        // definitions need no more than six digits.
        for (int i = 0; i < count; ++i)
            definitions << emu::TestQueryDefinition{
                QStringLiteral("Q%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("Query definition %1").arg(i),
                QStringLiteral("SELECT ALL T01.CMCUST FROM ORVDEMO/CUSTMAST T01 WHERE T01.CMCUST > %1").arg(i)};
        emu::addQueryDefinitions(job, Library, definitions);
    }

    DialogHost services(connection);
    sql::TRtvQryDfn dialog(services, services, nullptr, QString());
    dialog.resize(800, 600);
    dialog.show();
    // Selects the only alias, so the refresh lists the benchmark library.
    dialog.CB_Alias->setCurrentIndex(0);
    int ours = 0;
    o.oursMs = bestMs(5, [&] {
        QElapsedTimer t;
        t.start();
        // The click runs the dialog's refresh, and grab() forces a paint of the grid, so the time
        // covers both the listing and its drawing.
        dialog.ToolButton2->click();
        dialog.QryGrid->grab();
        ours = dialog.DQuery.rowCount();
        return t.nsecsElapsed();
    });

    // Formats the query definition command for the library's *QRYDFN objects, with its outfile
    // placed in the temporary library.
    const QString dspobjd = host::Format(host::CommandTemplate::QueryDefinitions,
                                         {Library, QStringLiteral("*QRYDFN"), host::TempLibrary, sql::QueryListFile});
    qint64 raw = 0;
    o.rawMs = bestMs(5, [&] {
        QElapsedTimer t;
        t.start();
        runner.RunHostCommand(dspobjd);
        // Walks only the name and text columns of the outfile, 500 rows per fetch.
        auto cursor = connection.openCursor(QStringLiteral("SELECT ODOBNM, ODOBTX FROM QTEMP.QRYFILE"));
        raw = 0;
        while (!cursor->atEnd())
            raw += cursor->fetch(500).size();
        return t.nsecsElapsed();
    });
    // Either count differing from count fails the outcome; for example, 9999 listed of 10000.
    if (ours != count || raw != count)
        o.failures << QStringLiteral("listed %1, walked %2 of %3").arg(ours).arg(raw).arg(count);
    o.notes << QStringLiteral("%1 query definitions; ours: Refresh of the retrieval dialog and a paint of its grid; "
                              "raw: the same DSPOBJD and a walk of QTEMP.QRYFILE")
                   .arg(count);
    return o;
}

} // namespace bench
