// What a statement of the embedded host meets beyond the tables: the special registers of its
// job (client registers, path), SQL0104's list of the tokens valid where a statement goes
// wrong, and the limits of a table's columns; also through orvesta-sql as a script runs it.
#include "emulator/catalog.h"
#include "emulator/hoststore.h"
#include "emulator/job.h"
#include "emulator/sqllimits.h"
#include "support/clirun.h"
#include "testsupport.h"

using testsupport::rows;
using testsupport::value;

namespace {

// The message of a failing statement, or "" when it runs.
QString failure(db::Connection &c, const QString &statement)
{
    // executeDirect runs the statement once; only db::DatabaseError is caught and turned into its
    // text, so any other exception goes on to the calling test.
    try {
        c.executeDirect(statement);
    } catch (const db::DatabaseError &e) {
        return e.text();
    }
    // An empty QString means the statement ran without a DatabaseError; the callers test it with
    // isEmpty() or contains().
    return {};
}

// CREATE TABLE with n columns of the given type.
QString wideTable(const QString &name, int n, const QString &type)
{
    QStringList columns;
    // Columns are numbered from 1, so n = 3 with CHAR(1) gives "CREATE TABLE SESSLIB.X (C1
    // CHAR(1),C2 CHAR(1),C3 CHAR(1))" when name is X; n is not checked, and 0 gives empty
    // parentheses.
    for (int i = 1; i <= n; ++i)
        columns << QStringLiteral("C%1 %2").arg(i).arg(type);
    return QStringLiteral("CREATE TABLE SESSLIB.%1 (%2)").arg(name, columns.join(u','));
}

} // namespace

class TstSqlSession : public QObject {
    Q_OBJECT

private:
    // The directory of the host store; every connection in this class, and the orvesta-sql run,
    // opens this same directory, so the schema and table made in initTestCase are seen by all of
    // them.
    testsupport::DataDir m_dir;
    // m_sql is opened with SQL naming and m_sys with the second argument true, which
    // otherRegisters pairs with its systemNaming column; both live for the whole test case.
    std::unique_ptr<emu::EmuConnection> m_sql, m_sys;

private slots:
    // Runs once before every test; SESSLIB and its table T are relied on by registerWordsAsNames,
    // tableLimits and throughOrvestaSql.
    void initTestCase()
    {
        m_sql = testsupport::connectEmbedded(m_dir.path());
        m_sys = testsupport::connectEmbedded(m_dir.path(), true);
        m_sql->executeDirect(QStringLiteral("CREATE SCHEMA SESSLIB"));
        // The column names match the words of the CLIENT APPLNAME spelling, which
        // registerWordsAsNames reads back as columns.
        m_sql->executeDirect(QStringLiteral("CREATE TABLE SESSLIB.T (CLIENT CHAR(5), APPLNAME CHAR(5))"));
        m_sql->executeDirect(QStringLiteral("INSERT INTO SESSLIB.T VALUES ('c', 'a')"));
    }

    // The client registers start empty, in each spelling IBM takes, in SELECT and VALUES.
    void clientRegistersStartEmpty_data()
    {
        QTest::addColumn<QString>("statement");
        // Each of the seven spellings makes two rows, one for SELECT and one for VALUES, fourteen
        // rows in all, each named after its statement form and spelling.
        for (const char *r : {"CURRENT CLIENT_APPLNAME", "CURRENT CLIENT_ACCTNG", "CURRENT CLIENT_PROGRAMID",
                              "CURRENT CLIENT_USERID", "CURRENT CLIENT_WRKSTNNAME", "CLIENT APPLNAME",
                              "CLIENT WRKSTNNAME"}) {
            QTest::newRow((QByteArray("select ") + r).constData())
                << QStringLiteral("SELECT %1 FROM SYSIBM.SYSDUMMY1").arg(QLatin1String(r));
            QTest::newRow((QByteArray("values ") + r).constData()) << QStringLiteral("VALUES %1").arg(QLatin1String(r));
        }
    }

    void clientRegistersStartEmpty()
    {
        QFETCH(QString, statement);
        // A fresh connection rather than m_sql, since setClientInfo shows the registers belong to
        // a connection's own job.
        auto c = testsupport::connectEmbedded(m_dir.path());
        const QVariant v = value(*c, statement);
        // Checked apart from the string compare because a null QVariant's toString() is empty too:
        // the register must be an empty string, not null.
        QVERIFY(!v.isNull());
        QCOMPARE(v.toString(), QString());
    }

    // WLM_SET_CLIENT_INFO sets them for its own job; a null argument leaves a register as it is.
    void setClientInfo()
    {
        auto c = testsupport::connectEmbedded(m_dir.path());
        // A second job on the same store, used to show that the call changes only c's registers.
        auto other = testsupport::connectEmbedded(m_dir.path());
        c->executeDirect(QStringLiteral("CALL SYSPROC.WLM_SET_CLIENT_INFO('ALICE', 'PC042', 'Order entry', 'ACCT7',"
                                        " 'ORDENT')"));
        // All but the third argument are NULL, so the row read next keeps ALICE, PC042, ACCT7 and
        // ORDENT and only the application name becomes Billing.
        c->executeDirect(QStringLiteral("CALL SYSPROC.WLM_SET_CLIENT_INFO(NULL, NULL, 'Billing', NULL, NULL)"));
        const QString all = QStringLiteral(
            "VALUES (CURRENT CLIENT_USERID, CURRENT CLIENT_WRKSTNNAME, CURRENT CLIENT_APPLNAME,"
            " CURRENT CLIENT_ACCTNG, CURRENT CLIENT_PROGRAMID)");
        // rowTexts joins a row's columns with '|', so the five empty registers of the other job
        // read as four bars.
        QCOMPARE(testsupport::rowTexts(rows(*c, all)), QStringList{QStringLiteral("ALICE|PC042|Billing|ACCT7|ORDENT")});
        QCOMPARE(testsupport::rowTexts(rows(*other, all)), QStringList{QStringLiteral("||||")});
        // Parameters, and the wrong number of arguments.
        c->executeDirect(QStringLiteral("CALL SYSPROC.WLM_SET_CLIENT_INFO(?, NULL, NULL, NULL, NULL)"),
                         db::Params({QStringLiteral("BOB")}));
        // The marker binds BOB to the user id; the four NULLs leave the other registers as they
        // were.
        QCOMPARE(value(*c, QStringLiteral("VALUES CURRENT CLIENT_USERID")).toString(), QStringLiteral("BOB"));
        // One argument instead of five is refused with SQL0440.
        QVERIFY(failure(*c, QStringLiteral("CALL SYSPROC.WLM_SET_CLIENT_INFO('X')")).contains(u"SQL0440"));
    }

    // A column or a correlation named like a register part stays a column.
    void registerWordsAsNames()
    {
        // T.CLIENT is qualified by the table and APPLNAME is bare; both must resolve to the
        // columns, giving "c|a", not to register values.
        QCOMPARE(testsupport::rowTexts(rows(*m_sql, QStringLiteral("SELECT T.CLIENT, APPLNAME FROM SESSLIB.T"))),
                 QStringList{QStringLiteral("c|a")});
    }

    void otherRegisters_data()
    {
        QTest::addColumn<bool>("systemNaming");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("expected");
        // Under SQL naming the three spellings of the path give the same list of quoted schemas
        // ending with the user; under system naming the path is *LIBL.
        QTest::newRow("path sql") << false << "VALUES CURRENT PATH"
                                  << "\"QSYS\",\"QSYS2\",\"SYSPROC\",\"SYSIBMADM\",\"ORVUSER\"";
        QTest::newRow("path underscore") << false << "VALUES CURRENT_PATH"
                                         << "\"QSYS\",\"QSYS2\",\"SYSPROC\",\"SYSIBMADM\",\"ORVUSER\"";
        QTest::newRow("function path") << false << "VALUES CURRENT FUNCTION PATH"
                                       << "\"QSYS\",\"QSYS2\",\"SYSPROC\",\"SYSIBMADM\",\"ORVUSER\"";
        QTest::newRow("path sys") << true << "VALUES CURRENT PATH" << "*LIBL";
        QTest::newRow("sqlid") << false << "VALUES CURRENT SQLID" << "ORVUSER";
        QTest::newRow("session user") << false << "VALUES SESSION_USER" << "ORVUSER";
        QTest::newRow("server") << false << "VALUES CURRENT SERVER" << "DEMO400";
    }

    void otherRegisters()
    {
        QFETCH(bool, systemNaming);
        QFETCH(QString, statement);
        QFETCH(QString, expected);
        // systemNaming picks which of the two shared connections runs the statement.
        QCOMPARE(value(systemNaming ? *m_sys : *m_sql, statement).toString(), expected);
    }

    // SQL0104 names the tokens that are valid where the statement went wrong.
    void validTokens_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("message");
        // Messages are matched as substrings, so a row may check only the start of the token list;
        // the expression row stops without a period for that reason.
        QTest::newRow("unknown statement") << "SELEKT * FROM SESSLIB.T"
                                           << "Token SELEKT was not valid. Valid tokens: ( CL END GET SET TAG CALL"
                                              " DROP FREE HOLD LOCK OPEN WITH ALTER.";
        QTest::newRow("create what") << "CREATE TABEL SESSLIB.X (A INT)"
                                     << "Token TABEL was not valid. Valid tokens: OR VIEW ALIAS INDEX TABLE SCHEMA"
                                        " UNIQUE SEQUENCE COLLECTION.";
        QTest::newRow("after table") << "SELECT * FROM SESSLIB.T X Y"
                                     << "Token Y was not valid. Valid tokens: , AS FOR USE JOIN SKIP WAIT WITH FETCH"
                                        " GROUP INNER LIMIT.";
        QTest::newRow("column attribute") << "CREATE TABLE SESSLIB.X (A INT NOT NULL BOGUS)"
                                          << "Token BOGUS was not valid. Valid tokens: ) , FOR NOT NULL WITH CCSID"
                                             " CHECK UNIQUE DEFAULT PRIMARY.";
        QTest::newRow("data type") << "CREATE TABLE SESSLIB.X (A STRING)"
                                   << "Token STRING was not valid. Valid tokens: DEC INT NUM BLOB CHAR CLOB DATE REAL"
                                      " TIME FLOAT BIGINT BINARY.";
        // After a complete statement the only valid token is the end of the statement.
        QTest::newRow("after create table") << "CREATE TABLE SESSLIB.X (A INT) EXTRA"
                                            << "Token EXTRA was not valid. Valid tokens: <END-OF-STATEMENT>.";
        QTest::newRow("after create schema") << "CREATE SCHEMA NEWLIB EXTRA"
                                             << "Token EXTRA was not valid. Valid tokens: <END-OF-STATEMENT>.";
        QTest::newRow("expression") << "SELECT FROM SESSLIB.T"
                                    << "Token FROM was not valid. Valid tokens: ( + - ? : DAY INF NAN RID ROW RRN CASE"
                                       " CAST CHAR DATE";
    }

    void validTokens()
    {
        QFETCH(QString, statement);
        QFETCH(QString, message);
        const QString text = failure(*m_sql, statement);
        // Text and message id are checked apart, so the id may appear anywhere in the text.
        QVERIFY2(text.contains(message), qPrintable(text));
        QVERIFY2(text.contains(u"SQL0104"), qPrintable(text));
    }

    // At most 8000 columns and a row of at most 32766 bytes (32740 with a varying column).
    void tableLimits_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("id"); // "" when the table is made
        // 8001 is one past the column limit; one-byte columns keep the row at 8001 bytes so only
        // the count is over.
        QTest::newRow("8001 columns") << wideTable(QStringLiteral("W8001"), 8001, QStringLiteral("CHAR(1)"))
                                      << "SQL0680";
        // 32000 + 766 = 32766 bytes, exactly the row limit, is made; one byte more is refused with
        // SQL0101.
        QTest::newRow("row of 32766") << "CREATE TABLE SESSLIB.R1 (A CHAR(32000), B CHAR(766))" << "";
        QTest::newRow("row of 32767") << "CREATE TABLE SESSLIB.R2 (A CHAR(32000), B CHAR(767))" << "SQL0101";
        // A VARCHAR(32000) counts 32002 bytes with its two-byte length, so 32002 + 738 = 32740 is
        // the limit with a varying column, and 739 is one over.
        QTest::newRow("varying row of 32740") << "CREATE TABLE SESSLIB.R3 (A VARCHAR(32000), B CHAR(738))" << "";
        QTest::newRow("varying row of 32741") << "CREATE TABLE SESSLIB.R4 (A VARCHAR(32000), B CHAR(739))"
                                              << "SQL0101";
    }

    void tableLimits()
    {
        QFETCH(QString, statement);
        QFETCH(QString, id);
        const QString text = failure(*m_sql, statement);
        // An empty id marks a row whose table must be made; otherwise the text must hold the id.
        if (id.isEmpty())
            QVERIFY2(text.isEmpty(), qPrintable(text));
        else
            QVERIFY2(text.contains(id), qPrintable(text));
        // Nothing is left of a table that was refused.
        const QString name = statement.section(u'.', 1).section(u' ', 0, 0);
        // A made table appears once in SYSTABLES and a refused one not at all, which also needs
        // each row's name to be distinct.
        QCOMPARE(value(*m_sql, QStringLiteral("SELECT COUNT(*) FROM QSYS2.SYSTABLES WHERE TABLE_SCHEMA = 'SESSLIB'"
                                              " AND TABLE_NAME = ?"),
                       db::Params({name}))
                     .toInt(),
                 id.isEmpty() ? 1 : 0);
    }

    // The catalogue describes a table of 8000 columns whole.
    void wideTableInCatalogue()
    {
        // A Job opened on the demo system's store as the default user writes into the same
        // catalogue that m_sql's catalogue views read.
        emu::Job job(emu::HostStore::storePath(m_dir.path(), emu::HostStore::DemoSystem),
                     emu::HostStore::DemoSystem, emu::HostStore::DefaultUser);
        emu::FileSpec spec;
        spec.library = QStringLiteral("SESSLIB");
        spec.name = QStringLiteral("WIDE");
        spec.addMember = false; // the description is what is read here
        // maxTableColumns is the limit that the 8001-column row passes; the expected SYSTABLES row
        // takes it to be 8000.
        for (int i = 1; i <= emu::maxTableColumns; ++i) {
            emu::FieldDef f;
            f.name = QStringLiteral("C%1").arg(i);
            // Odd columns are DECIMAL and even ones CHAR, 4000 each, all of length 3; ROW_LENGTH
            // 20000 = 4000 × 3 + 4000 × 2 shows a DECIMAL of length 3 taking 2 bytes, and
            // COUNT(CCSID) of 4000 shows only the CHAR columns carry a CCSID.
            f.sqlType = i % 2 ? QStringLiteral("DECIMAL") : QStringLiteral("CHAR");
            f.length = 3;
            spec.fields << f;
        }
        job.atomically([&] { job.catalog().createFile(spec); }); // one unit, as CREATE TABLE writes it
        QCOMPARE(testsupport::rowTexts(rows(*m_sql, QStringLiteral("SELECT COLUMN_COUNT, ROW_LENGTH FROM QSYS2.SYSTABLES"
                                                                   " WHERE TABLE_NAME = 'WIDE'"))),
                 QStringList{QStringLiteral("8000|20000")});
        QCOMPARE(testsupport::rowTexts(rows(*m_sql, QStringLiteral("SELECT COUNT(*), SUM(STORAGE), COUNT(CCSID)"
                                                                   " FROM QSYS2.SYSCOLUMNS WHERE TABLE_SCHEMA = 'SESSLIB'"
                                                                   " AND TABLE_NAME = 'WIDE'"))),
                 QStringList{QStringLiteral("8000|20000|4000")});
    }

    // A script run by orvesta-sql sees the same registers and catalogue.
    void throughOrvestaSql()
    {
        // orvesta-sql runs as its own process on the same data directory, asked for CSV output and
        // one statement by -c.
        const testsupport::CliRun r = testsupport::runOrvestaSql(
            m_dir.path(), {QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("-c"),
                           QStringLiteral("SELECT LENGTH(CURRENT CLIENT_APPLNAME), TABLE_TYPE FROM QSYS2.SYSTABLES"
                                          " WHERE TABLE_SCHEMA = 'SESSLIB' AND TABLE_NAME = 'T'")});
        QCOMPARE(r.exitCode, 0);
        // Lines end with CRLF; mid(1) drops the header row, leaving "0,T": the application name
        // register is empty, so its LENGTH is 0, and T is the TABLE_TYPE of SESSLIB.T.
        QCOMPARE(r.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).mid(1), QStringList{QStringLiteral("0,T")});
    }
};

// Runs the slots with a non-GUI application object; the .moc include that follows is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TstSqlSession)
#include "tst_sqlsession.moc"
