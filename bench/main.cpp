// orvesta-bench: times the query window's data path against raw SQLite and plain loops
// measured in the same run, and fails when a ratio exceeds its goal.
#include "builderbench.h"
#include "definitionbench.h"
#include "designerbench.h"
#include "exportbench.h"
#include "gridbenches.h"
#include "harness.h"
#include "historybench.h"
#include "odbcbench.h"
#include "qrydfnbench.h"
#include "reportbench.h"
#include "searchbench.h"
#include "tablebenches.h"

#include "db/databaseerror.h"
#include "emulator/emuconnection.h"

#include <QApplication>
#include <QTemporaryDir>
#include <exception>

namespace {

// Printed to stdout for --help, and to stderr after any argument error.
const char *usage = "Usage: orvesta-bench [--rows N] [--history N] [--only GROUP]...\n"
                    "Times opening, scrolling and counting a generated file of N rows (default 1000000,\n"
                    "at least 10000) and filtering a statement history of N entries (default 100000,\n"
                    "at least 100) against raw baselines; exits 1 when a ratio exceeds its goal or a\n"
                    "check fails. --only runs the named groups alone: open, scroll, count, odbc, report,\n"
                    "export, table, history, definitions, search. See bench/README.md.\n";

// Exit code 2 keeps argument errors apart from 1, which main returns for failed checks and for
// runs that could not start.
int usageError(const char *message)
{
    QTextStream(stderr) << "orvesta-bench: " << message << '\n' << usage;
    return 2;
}

// Reads the value after args[i] as a whole number of at least `least`.
bool number(const QStringList &args, int &i, qint64 least, qint64 &target)
{
    // A missing value after the option is rejected in the same way as a bad one.
    if (i + 1 >= args.size())
        return false;
    bool ok = false;
    // The pre-increment consumes the value, so the caller's loop resumes at the argument after it.
    const qint64 v = args[++i].toLongLong(&ok);
    // Values above 100,000,000 are rejected too: --rows 5 and --rows 200000000 both fail.
    if (!ok || v < least || v > 100000000)
        return false;
    target = v;
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // A grid needs a platform; without a display it paints offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Drops the program name so that only options remain.
    const QStringList args = app.arguments().mid(1);
    qint64 rows = 1000000;
    qint64 historyCount = 100000;
    QStringList only;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == u"--help" || args[i] == u"-h") {
            QTextStream(stdout) << usage;
            return 0;
        }
        if (args[i] == u"--rows") {
            if (!number(args, i, 10000, rows))
                return usageError("--rows needs a number of at least 10000");
        } else if (args[i] == u"--history") {
            if (!number(args, i, 100, historyCount))
                return usageError("--history needs a number of at least 100");
        } else if (args[i] == u"--only" && i + 1 < args.size()) {
            // --only can be repeated, and each use adds one group. A trailing --only with no value
            // falls through to the unknown-argument error.
            only << args[++i];
        } else {
            return usageError("unknown argument");
        }
    }

    QTextStream out(stdout);
    // Every generated store lives in this directory. dir outlives the connection declared inside
    // the try, so the directory is removed only after the connection is gone.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        QTextStream(stderr) << "orvesta-bench: cannot create a temporary data directory\n";
        return 1;
    }
    try {
        emu::EmuConnection connection(dir.path());
        connection.setParam(QStringLiteral("Database"), QString());
        connection.setParam(QStringLiteral("Trim Char"), QStringLiteral("True"));
        connection.setParam(QStringLiteral("Naming"), QStringLiteral("sql"));
        connection.open();
        out << "Generating " << rows << " rows in BENCH/BIG ..." << Qt::endl;
        // The file is built once, before any group runs, and is shared by every group that takes
        // it. It is built even when --only names only groups that do not read it.
        const bench::BigFile file = bench::createBigFile(connection, dir.path(), rows);
        out << "  done in " << QString::number(file.fillSeconds, 'f', 1) << " s\n\n" << Qt::flush;

        QList<bench::Outcome> outcomes;
        // With no --only every group runs; otherwise only the groups named, matched exactly and
        // with case.
        const auto wanted = [&](const char *group) { return only.isEmpty() || only.contains(QLatin1String(group)); };
        if (wanted("open"))
            outcomes << bench::benchOpen(connection, file);
        if (wanted("scroll"))
            outcomes << bench::benchScroll(connection, file);
        if (wanted("count"))
            outcomes << bench::benchCount(connection, file);
        if (wanted("odbc"))
            outcomes << bench::benchOdbcFetch(connection, dir.path(), file);
        if (wanted("report"))
            outcomes << bench::benchReport(connection, rows);
        if (wanted("export"))
            outcomes << bench::benchExport(connection, file);
        if (wanted("table")) {
            out << "Copying the rows into a plain SQLite table ..." << Qt::endl;
            // The plain SQLite copy is made only when the table group runs, since benchTable is
            // its only reader.
            const bench::PlainCopy plain = bench::createPlainCopy(file);
            out << "  done in " << QString::number(plain.copySeconds, 'f', 1) << " s\n\n" << Qt::flush;
            outcomes << bench::benchTable(connection, file, plain);
        }
        if (wanted("history"))
            outcomes << bench::benchHistoryFilter(int(historyCount));
        if (wanted("definitions"))
            outcomes << bench::benchDefinitions(connection, file.storePath);
        if (wanted("search"))
            outcomes << bench::benchObjectSearch(20000);
        if (wanted("qrydfn"))
            outcomes << bench::benchQueryDefinitionList(connection, file.storePath, 10000);
        if (wanted("builder"))
            outcomes << bench::benchQueryBuilder(connection);
        if (wanted("designer"))
            outcomes << bench::benchDesigner(dir.path());
        // Exits 0 when every outcome passed and 1 otherwise.
        return bench::printReport(out, outcomes) ? 0 : 1;
    } catch (const db::DatabaseError &e) {
        QTextStream(stderr) << "orvesta-bench: " << e.text() << '\n';
    } catch (const std::exception &e) {
        QTextStream(stderr) << "orvesta-bench: " << e.what() << '\n';
    }
    return 1;
}
