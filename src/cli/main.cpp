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
#include "host/fieldrecord.h"
#include "host/generators.h"
#include "sqltext/statements.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace {

const char *usage = "Usage: orvesta-sql [--data-dir DIR] [--system NAME] [--naming sql|sys] [--format table|csv]\n"
                    "                   [-c STATEMENT]... [FILE]\n"
                    "       orvesta-sql [--data-dir DIR] [--system NAME] --fill LIB/FILE ROWS\n"
                    "       orvesta-sql [--data-dir DIR] [--system NAME] [--naming sql|sys] --generate ddl|dds|cobol\n"
                    "                   [--comments] [--comments-empty] [--ile] [--labels] LIB/FILE\n"
                    "Runs SQL statements in one job on an embedded host system. Statements come from each -c,\n"
                    "else from FILE or standard input, separated by ';'. --fill adds ROWS generated rows to\n"
                    "LIB/FILE (created when missing) for performance work. --generate prints the SQL script,\n"
                    "DDS source or COBOL copybook of LIB/FILE from its field list.\n";

int usageError(const QString &message)
{
    QTextStream err(stderr);
    err << "orvesta-sql: " << message << '\n' << usage;
    return 2;
}

// The CALL of a CL command through QCMDEXC: inner quotes doubled, the length as 10.5 digits.
QString qcmdexc(const QString &command, bool systemNaming)
{
    QString quoted = command;
    quoted.replace(u'\'', QLatin1String("''"));
    return QStringLiteral("CALL QSYS%1QCMDEXC('%2', %3.00000)")
        .arg(systemNaming ? QStringLiteral("/") : QStringLiteral("."), quoted)
        .arg(command.size(), 10, 10, QLatin1Char('0'));
}

// Reads the field list of lib/file through DSPFFD into QTEMP, as the table window does, and
// prints the chosen source.
int generate(db::Connection &connection, const QString &kind, const QString &lib, const QString &file, bool comments,
             bool commentsEmpty, bool ile, bool labels, QTextStream &out)
{
    const bool sys = connection.param(QStringLiteral("Naming")) == u"system";
    connection.executeDirect(qcmdexc(
        QStringLiteral("DSPFFD FILE(%1/%2) OUTPUT(*OUTFILE) OUTFILE(QTEMP/DSPFFD) SYSTEM(*ALL)").arg(lib, file), sys));
    QString select = QString::fromLatin1(host::FieldRecordSelect);
    if (sys)
        select.replace(QLatin1String("qtemp.DSPFFD"), QLatin1String("qtemp/DSPFFD"));
    auto cursor = connection.openCursor(select);
    const QList<host::FieldRecord> fields = host::ReadFieldRecords(*cursor);
    QStringList lines;
    if (kind == u"ddl")
        host::GenerateDDL(fields, lines, lib, file, labels);
    else if (kind == u"dds")
        host::GenerateDDS(fields, lines, lib, file, comments, commentsEmpty);
    else
        host::GenerateCopybook(fields, lines, file, comments, commentsEmpty, ile);
    for (const QString &line : std::as_const(lines))
        out << line << '\n';
    return 0;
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
    QString generateKind;
    bool comments = false, commentsEmpty = false, ile = false, labels = false;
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
        } else if (a == u"--generate") {
            if (!value(generateKind) || (generateKind != u"ddl" && generateKind != u"dds" && generateKind != u"cobol"))
                return usageError(QStringLiteral("--generate takes ddl, dds or cobol"));
        } else if (a == u"--comments") {
            comments = true;
        } else if (a == u"--comments-empty") {
            commentsEmpty = true;
        } else if (a == u"--ile") {
            ile = true;
        } else if (a == u"--labels") {
            labels = true;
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
    if (!generateKind.isEmpty()) {
        if (haveStatements)
            return usageError(QStringLiteral("--generate runs alone"));
        const QStringList parts = file.toUpper().split(QRegularExpression(QStringLiteral("[/.]")));
        if (parts.size() != 2 || !emu::isValidObjectName(parts[0]) || !emu::isValidObjectName(parts[1]))
            return usageError(QStringLiteral("--generate needs a valid LIB/FILE name"));
        emu::EmuConnection connection(client::dataDirectory(dataDir));
        connection.setParam(QStringLiteral("Database"), system);
        connection.setParam(QStringLiteral("Trim Char"), QStringLiteral("True"));
        connection.setParam(QStringLiteral("Naming"),
                            naming == u"sys" ? QStringLiteral("system") : QStringLiteral("sql"));
        try {
            connection.open();
            return generate(connection, generateKind, parts[0], parts[1], comments, commentsEmpty, ile, labels, out);
        } catch (const db::DatabaseError &e) {
            out.flush();
            err << e.text() << '\n';
            return 1;
        }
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
            if (sqltext::returnsRows(statement)) {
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
