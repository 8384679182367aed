// orvesta-sql: runs DB2 for i statements on an embedded system from a terminal.
#include "cli/resultprinter.h"
#include "cli/statementsplitter.h"
#include "client/datadir.h"
#include "emulator/clparser.h"
#include "emulator/emuconnection.h"
#include "emulator/hoststore.h"
#include "emulator/job.h"
#include "emulator/sqlengine.h"
#include "emulator/testdata.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace {

const char *usage = "Usage: orvesta-sql [--data-dir DIR] [--system NAME] [--naming sql|sys] [--format table|csv]\n"
                    "                   [-c STATEMENT]... [FILE]\n"
                    "       orvesta-sql [--data-dir DIR] [--system NAME] --fill LIB/FILE ROWS\n"
                    "Runs SQL statements in one job on an embedded host system. Statements come from each -c,\n"
                    "else from FILE or standard input, separated by ';'. --fill adds ROWS generated rows to\n"
                    "LIB/FILE (created when missing) for performance work.\n";

int usageError(const QString &message)
{
    QTextStream err(stderr);
    err << "orvesta-sql: " << message << '\n' << usage;
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Orvesta"));
    const QStringList args = app.arguments().mid(1);
    QString dataDir, system, naming = QStringLiteral("sql"), format = QStringLiteral("table"), file;
    QStringList statements;
    bool haveStatements = false;
    QString fillFile;
    qint64 fillRows = -1;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        auto value = [&](QString &target) {
            if (i + 1 >= args.size())
                return false;
            target = args[++i];
            return true;
        };
        if (a == u"--help" || a == u"-h") {
            QTextStream(stdout) << usage;
            return 0;
        }
        if (a == u"--data-dir") {
            if (!value(dataDir))
                return usageError(QStringLiteral("--data-dir needs a directory"));
        } else if (a == u"--system") {
            if (!value(system))
                return usageError(QStringLiteral("--system needs a name"));
        } else if (a == u"--naming") {
            if (!value(naming) || (naming != u"sql" && naming != u"sys"))
                return usageError(QStringLiteral("--naming takes sql or sys"));
        } else if (a == u"--format") {
            if (!value(format) || (format != u"table" && format != u"csv"))
                return usageError(QStringLiteral("--format takes table or csv"));
        } else if (a == u"--fill") {
            QString rows;
            bool ok = false;
            if (!value(fillFile) || !value(rows) || (fillRows = rows.toLongLong(&ok), !ok) || fillRows < 1)
                return usageError(QStringLiteral("--fill needs LIB/FILE and a positive number of rows"));
        } else if (a == u"-c") {
            QString s;
            if (!value(s))
                return usageError(QStringLiteral("-c needs a statement"));
            statements << s;
            haveStatements = true;
        } else if (a.startsWith(u'-') && a != u"-") {
            return usageError(QStringLiteral("unknown option ") + a);
        } else if (file.isEmpty()) {
            file = a;
        } else {
            return usageError(QStringLiteral("only one FILE may be given"));
        }
    }
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!fillFile.isEmpty()) {
        if (haveStatements || !file.isEmpty())
            return usageError(QStringLiteral("--fill runs alone"));
        const QStringList parts = fillFile.toUpper().split(QRegularExpression(QStringLiteral("[/.]")));
        if (parts.size() != 2 || !emu::isValidObjectName(parts[0]) || !emu::isValidObjectName(parts[1]))
            return usageError(QStringLiteral("--fill needs a valid LIB/FILE name"));
        try {
            const QString dir = client::dataDirectory(dataDir);
            QString sys = system.trimmed().toUpper();
            const QStringList systems = emu::HostStore::systems(dir);
            if (sys.isEmpty())
                sys = systems.contains(emu::HostStore::DemoSystem) ? emu::HostStore::DemoSystem : systems.value(0);
            const QString path = emu::HostStore::storePath(dir, sys);
            emu::HostStore::validate(path, sys);
            emu::Job job(path, sys, emu::HostStore::DefaultUser);
            const qint64 added = emu::fillTestFile(job, parts[0], parts[1], fillRows);
            out << "Rows added: " << added << '\n';
        } catch (const db::DatabaseError &e) {
            err << e.text() << '\n';
            return 1;
        }
        return 0;
    }
    if (!haveStatements) {
        QFile in;
        bool opened;
        if (file.isEmpty() || file == u"-")
            opened = in.open(stdin, QIODevice::ReadOnly);
        else {
            in.setFileName(file);
            opened = in.open(QIODevice::ReadOnly);
        }
        if (!opened)
            return usageError(QStringLiteral("cannot read ") + file + QStringLiteral(": ") + in.errorString());
        statements = cli::splitStatements(QString::fromUtf8(in.readAll()));
    } else if (!file.isEmpty()) {
        return usageError(QStringLiteral("give statements either with -c or in FILE, not both"));
    }

    emu::EmuConnection connection(client::dataDirectory(dataDir));
    connection.setParam(QStringLiteral("Database"), system);
    connection.setParam(QStringLiteral("Trim Char"), QStringLiteral("True"));
    connection.setParam(QStringLiteral("Naming"), naming == u"sys" ? QStringLiteral("system") : QStringLiteral("sql"));
    try {
        connection.open();
        for (const QString &statement : statements) {
            if (emu::SqlEngine::returnsRows(statement)) {
                auto cursor = connection.openCursor(statement);
                if (format == u"csv")
                    cli::printCsv(*cursor, out);
                else
                    cli::printTable(*cursor, out);
            } else {
                const qint64 n = connection.executeDirect(statement);
                out << "Rows affected: " << n << '\n';
                out.flush();
            }
        }
    } catch (const db::DatabaseError &e) {
        out.flush();
        err << e.text() << '\n';
        return 1;
    }
    return 0;
}
