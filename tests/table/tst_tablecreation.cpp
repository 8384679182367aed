// Creating a table from a field list, by SQL and by DDS, on the embedded host: round trips
// of every field type, the work source file of a second creation, the script's statements,
// a failed upload, and names refused before anything is sent.
#include "db/databaseerror.h"
#include "host/commandrunner.h"
#include "support/recordingconnection.h"
#include "table/fieldrows.h"
#include "table/tablecreation.h"
#include "table/tabledefinition.h"
#include "testsupport.h"

#include <QtTest>

using table::TableCreation;
using Via = TableCreation::Via;

namespace {

const QString Demo = QStringLiteral("ORVDEMO");

// Every type of the designer's type list, with texts (one holding ";" and a quote).
const char *const SourceTable = "CREATE TABLE ORVDEMO.ALLTYPES (C1 CHAR(10) NOT NULL, V1 VARCHAR(20), "
                                "P1 DECIMAL(9, 2) NOT NULL, S1 NUMERIC(7, 0), I2 SMALLINT, I4 INTEGER NOT NULL, "
                                "R4 REAL, R8 DOUBLE, D1 DATE, T1 TIME NOT NULL, Z1 TIMESTAMP)";
// The second label text holds a semicolon and a doubled quote, which is how an SQL literal carries
// one quote. The round trip therefore checks that P1 comes back with the text Owner's and that C1
// keeps its semicolon.
const char *const SourceLabels = "LABEL ON ORVDEMO.ALLTYPES (C1 TEXT IS 'Code; the key', "
                                 "P1 TEXT IS 'Owner''s amount', Z1 TEXT IS 'Changed')";

// What DSPFFD says of a field that a copy must keep.
QString shape(const host::FieldRecord &f)
{
    // Folds name, type letter, byte length, digits, decimal positions, null flag, varying flag and
    // text into one string, so comparing two lists points at the field that differs. Names,
    // letters, flags and text are trimmed so that padding blanks count as no difference.
    return QStringLiteral("%1 %2 B%3 D%4 P%5 null=%6 var=%7 '%8'")
        .arg(f.WHFLDE.trimmed(), f.WHFLDT.trimmed())
        .arg(f.WHFLDB)
        .arg(f.WHFLDD)
        .arg(f.WHFLDP)
        .arg(f.WHNULL.trimmed(), f.WHVARL.trimmed(), f.WHFTXT.trimmed());
}

// A nullable, fixed-length field with no text and no decimal positions. Digits stay 0 unless
// given, as for a character field. For example, field("F1", "P", 5, 9) is packed with 5 bytes and
// 9 digits, and (9 + 1) / 2 = 5 bytes holds them.
host::FieldRecord field(const QString &name, const QString &letter, int bytes, int digits = 0)
{
    host::FieldRecord f;
    f.WHFLDE = name;
    f.WHFLDT = letter;
    f.WHFLDB = bytes;
    f.WHFLDD = digits;
    f.WHNULL = QStringLiteral("Y");
    f.WHVARL = QStringLiteral("N");
    return f;
}

} // namespace

class TestTableCreation : public QObject {
    Q_OBJECT

private:
    // Passed to every connect. ALLTYPES, made once in initTestCase, is still read after later
    // opens start new jobs, so the host's tables outlive each job.
    testsupport::DataDir m_dir;
    // m_conn and m_runner hold on to the connection below them. So open sets m_emu first, and
    // exists queries m_emu directly so that its SELECT never shows up in m_conn->executed.
    std::unique_ptr<db::Connection> m_emu;
    std::unique_ptr<testsupport::RecordingConnection> m_conn;
    std::unique_ptr<host::CommandRunner> m_runner;

    // One job per test, in the naming given.
    void open(bool sqlNaming = true)
    {
        // The connection is given the opposite flag of the runner's naming, so both work in the
        // same naming.
        m_emu = testsupport::connect(m_dir.path(), !sqlNaming);
        m_conn = std::make_unique<testsupport::RecordingConnection>(*m_emu);
        m_runner = std::make_unique<host::CommandRunner>(*m_conn, sqlNaming);
    }

    // The field list the table window reads.
    QList<host::FieldRecord> fieldsOf(const QString &file)
    {
        // The keys table is only there because loadFields needs one; its rows are ignored.
        db::MemTable fields(table::TableDefinition::fieldListFields()), keys(table::TableDefinition::keyFields());
        const table::LoadResult r =
            table::TableDefinition(*m_runner, QStringLiteral("DEMO400"), Demo, file).loadFields(fields, keys);
        // An empty list on failure lets a missing copy fail roundTrip's comparison instead of
        // reading rows that are not there.
        if (!r.loaded)
            return {};
        // The view supplies the row order that fieldRecords walks.
        db::MemTableView order(&fields);
        return table::fieldRecords(fields, order);
    }

    bool exists(const QString &file)
    {
        // The catalog is qualified with the runner's own separator, so the query reads
        // QSYS2.SYSTABLES under SQL naming and QSYS2/SYSTABLES under system naming. Any count
        // above zero means the table exists in ORVDEMO.
        return testsupport::value(*m_emu,
                                  QStringLiteral("SELECT COUNT(*) FROM QSYS2%1SYSTABLES WHERE TABLE_SCHEMA = "
                                                 "'ORVDEMO' AND TABLE_NAME = ?")
                                      .arg(m_runner->NamingSeparator()),
                                  {file})
                   .toInt()
               > 0;
    }

private slots:
    void initTestCase()
    {
        // Runs once, in SQL naming. The label statement must follow CREATE TABLE because it names
        // columns of that table.
        open();
        m_conn->executeDirect(QString::fromLatin1(SourceTable));
        m_conn->executeDirect(QString::fromLatin1(SourceLabels));
    }

    void roundTrip_data()
    {
        QTest::addColumn<Via>("via");
        QTest::addColumn<bool>("sqlNaming");
        QTest::addColumn<QString>("copy");
        // Both ways of creating a table are crossed with both namings. Each row writes its own
        // copy name, so the rows never collide in the shared library.
        QTest::newRow("sql, sql naming") << Via::Sql << true << "COPYSQL1";
        QTest::newRow("sql, system naming") << Via::Sql << false << "COPYSQL2";
        QTest::newRow("dds, sql naming") << Via::Dds << true << "COPYDDS1";
        QTest::newRow("dds, system naming") << Via::Dds << false << "COPYDDS2";
    }

    // Every field comes back as it went, except that DDS makes a varying field fixed.
    void roundTrip()
    {
        QFETCH(Via, via);
        QFETCH(bool, sqlNaming);
        QFETCH(QString, copy);
        open(sqlNaming);
        const QList<host::FieldRecord> source = fieldsOf(QStringLiteral("ALLTYPES"));
        // Eleven fields, C1 through Z1, one for each type in SourceTable.
        QCOMPARE(source.size(), 11);
        // labels = true carries the texts across, so the text part of shape is compared as well.
        TableCreation(*m_runner).create({.library = Demo, .table = copy, .fields = source, .labels = true}, via);

        QStringList expected, actual;
        // The field is copied by value, so adjusting expected leaves source unchanged.
        for (host::FieldRecord f : source) {
            if (via == Via::Dds && f.WHVARL == u"Y") {
                f.WHVARL = QStringLiteral("N");
                // A varying field read with, say, 22 bytes is expected back as a fixed field of
                // 20.
                f.WHFLDB -= 2;
            }
            expected << shape(f);
        }
        for (const host::FieldRecord &f : fieldsOf(copy))
            actual << shape(f);
        QCOMPARE(actual, expected);
    }

    // The job's work source file exists after the first creation; the second goes on.
    void secondDdsCreationInOneJob()
    {
        open();
        const QList<host::FieldRecord> fields{field(QStringLiteral("F1"), QStringLiteral("A"), 5)};
        TableCreation creation(*m_runner);
        creation.create({.library = Demo, .table = QStringLiteral("TWICE1"), .fields = fields}, Via::Dds);
        // What the second creation meets: the file is there.
        try {
            // Re-creating the work file proves it survived the first creation. The check takes
            // CPF7302 as the host's message for a file that already exists.
            m_runner->RunHostCommand(QStringLiteral("CRTSRCPF FILE(QTEMP/DDSSRC)"));
            QFAIL("CRTSRCPF of an existing file succeeded");
        } catch (const db::HostFailure &e) {
            QCOMPARE(host::MessageIdOf(e.text()), QStringLiteral("CPF7302"));
        }
        // Clearing here makes first() the opening statement of the second creation.
        m_conn->executed.clear();
        creation.create({.library = Demo, .table = QStringLiteral("TWICE2"), .fields = fields}, Via::Dds);
        // The second creation still begins with CRTSRCPF, and TWICE2 existing shows it got past
        // the existing-file message.
        QVERIFY(m_conn->executed.first().contains(QStringLiteral("CRTSRCPF")));
        QVERIFY(exists(QStringLiteral("TWICE1")));
        QVERIFY(exists(QStringLiteral("TWICE2")));
    }

    // A ten-character table names its format within ten characters, which the host takes.
    void tenCharacterTableViaDds()
    {
        open();
        // TENCHARSXY has ten characters, the longest name the refusal rules in refused allow. That
        // leaves no room to append to the table name when naming its format.
        TableCreation(*m_runner).create(
            {.library = Demo, .table = QStringLiteral("TENCHARSXY"),
             .fields = {field(QStringLiteral("F1"), QStringLiteral("P"), 5, 9)}},
            Via::Dds);
        QVERIFY(exists(QStringLiteral("TENCHARSXY")));
    }

    // A text with ";" stays in its label: two statements, each sent once.
    void twoStatementScript()
    {
        open();
        host::FieldRecord f = field(QStringLiteral("NOTE"), QStringLiteral("A"), 8);
        f.WHFTXT = QStringLiteral("first; second");
        // Only the creation's statements are counted below.
        m_conn->executed.clear();
        TableCreation(*m_runner).create({.library = Demo, .table = QStringLiteral("SCRIPT2"), .fields = {f},
                                         .labels = true},
                                        Via::Sql);
        // Splitting at every ";" would give three statements. Exactly two means the text's
        // semicolon stayed inside the LABEL statement's literal.
        QCOMPARE(m_conn->executed.size(), 2);
        QVERIFY(m_conn->executed[0].startsWith(QStringLiteral("CREATE TABLE ORVDEMO.SCRIPT2")));
        QVERIFY(m_conn->executed[1].startsWith(QStringLiteral("LABEL ON COLUMN ORVDEMO.SCRIPT2")));
        QCOMPARE(fieldsOf(QStringLiteral("SCRIPT2")).value(0).WHFTXT.trimmed(), QStringLiteral("first; second"));
    }

    // A refused row stops the creation before CRTPF compiles a short or stale member.
    void failedUploadStopsBeforeCreate()
    {
        open();
        // Every INSERT throws a DatabaseError with SQL0404, so the first source row that creation
        // sends fails.
        m_conn->beforeExecute = [](const QString &statement, const db::Params &) {
            if (statement.startsWith(QStringLiteral("INSERT"), Qt::CaseInsensitive))
                throw db::DatabaseError(QStringLiteral("Row refused."), QStringLiteral("SQL0404"));
        };
        m_conn->executed.clear();
        // The refusal reaches the caller as a HostFailure, not as the DatabaseError the hook
        // threw.
        QVERIFY_THROWS_EXCEPTION(db::HostFailure,
                                 TableCreation(*m_runner).create(
                                     {.library = Demo, .table = QStringLiteral("NOUPLOAD"),
                                      .fields = {field(QStringLiteral("F1"), QStringLiteral("A"), 5)}},
                                     Via::Dds));
        // The hook is removed so it does not act on anything else this connection runs.
        m_conn->beforeExecute = nullptr;
        // No statement sent before or after the failure may be a CRTPF; the statement is printed
        // when one is.
        for (const QString &statement : std::as_const(m_conn->executed))
            QVERIFY2(!statement.contains(QStringLiteral("CRTPF")), qPrintable(statement));
        QVERIFY(!exists(QStringLiteral("NOUPLOAD")));
    }

    void refused_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("fieldName");
        // Column order is library, table, first field's name, and the text the refusal message
        // must contain.
        QTest::addColumn<QString>("named"); // what the message names
        const QString ok = QStringLiteral("F1");
        // An empty name is reported by its role: here the message must name "library".
        QTest::newRow("library empty") << "" << "T1" << ok << "library";
        QTest::newRow("library with a period") << "ORV.DEMO" << "T1" << ok << "ORV.DEMO";
        QTest::newRow("library starting with a digit") << "1LIB" << "T1" << ok << "1LIB";
        // Eleven characters is one more than a library name may have; the same holds for the
        // eleven-character field below.
        QTest::newRow("library of eleven") << "ORVDEMOLIB1" << "T1" << ok << "ORVDEMOLIB1";
        QTest::newRow("table empty") << "ORVDEMO" << "" << ok << "table";
        QTest::newRow("table with a quote") << "ORVDEMO" << "T'1" << ok << "T'1";
        QTest::newRow("table with a blank") << "ORVDEMO" << "MY TABLE" << ok << "MY TABLE";
        QTest::newRow("table with a semicolon") << "ORVDEMO" << "T1;DROP" << ok << "T1;DROP";
        QTest::newRow("table starting with _") << "ORVDEMO" << "_T1" << ok << "_T1";
        QTest::newRow("table in lower case") << "ORVDEMO" << "t1" << ok << "t1";
        QTest::newRow("field with a parenthesis") << "ORVDEMO" << "T1" << "F1)" << "F1)";
        QTest::newRow("field of eleven") << "ORVDEMO" << "T1" << "FIELDNAME11" << "FIELDNAME11";
        // A nameless field is reported by its position, counting from 1.
        QTest::newRow("field without name") << "ORVDEMO" << "T1" << "" << "Field 1";
        // The "-" marker stands for an empty field list, which refused turns into a request with
        // no fields at all.
        QTest::newRow("no fields") << "ORVDEMO" << "T1" << "-" << "no fields";
    }

    // Nothing reaches the host, either way, and the message names what is wrong.
    void refused()
    {
        QFETCH(QString, library);
        QFETCH(QString, table);
        QFETCH(QString, fieldName);
        QFETCH(QString, named);
        open();
        // A single character field of 5 bytes, unless the row gives "-".
        const QList<host::FieldRecord> fields =
            fieldName == u"-" ? QList<host::FieldRecord>{} : QList{field(fieldName, QStringLiteral("A"), 5)};
        const TableCreation::Request request{.library = library, .table = table, .fields = fields};
        // problem is static and judges the request on its own, without a runner or a connection.
        QVERIFY(TableCreation::problem(request).contains(named));
        // Each way of creating must refuse the same request with the same named part.
        for (const Via via : {Via::Sql, Via::Dds}) {
            m_conn->executed.clear();
            try {
                TableCreation(*m_runner).create(request, via);
                QFAIL("created");
            } catch (const table::CreationRefused &e) {
                QVERIFY2(e.text().contains(named), qPrintable(e.text()));
            }
            // Nothing was recorded, so the refusal came before any statement reached the
            // connection.
            QCOMPARE(m_conn->executed, QStringList());
        }
    }
};

QTEST_GUILESS_MAIN(TestTableCreation)
#include "tst_tablecreation.moc"
