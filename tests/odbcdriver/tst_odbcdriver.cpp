// The embedded host's ODBC driver, loaded by the unixODBC driver manager and used through
// the raw ODBC API and through isql. Every expected value comes from the embedded host
// itself over its own connection.
#include "driversupport.h"

#include <QDate>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <sql.h>
#include <sqlext.h>

using driversupport::Diag;
using driversupport::diagnostics;
using driversupport::diagText;
using driversupport::DriverName;
using testsupport::rows;

namespace {

// The host message after the bracketed prefixes, where clients read the message id.
QString afterPrefixes(const QString &text)
{
    // lastIndexOf gives -1 when the text has no ']', so mid(0) returns the whole text; otherwise
    // everything after the last bracket is kept, e.g. "[A][B]ID - text" gives "ID - text".
    return text.mid(text.lastIndexOf(u']') + 1);
}

// Callers keep the result in a named local because the ODBC calls take a non-const SQLCHAR pointer
// into its data, which must stay valid for the whole call.
QByteArray utf8(const QString &s)
{
    return s.toUtf8();
}

} // namespace

// Qt Test fixture: one environment and one driver connection live for the whole run, created in
// initTestCase, while init and cleanup give every test function, and every data row, a fresh
// statement handle. m_host is the embedded host's own connection and supplies every expected
// value.
class TestOdbcDriver : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void blockFetchMatchesHost();
    void describesColumnsAsHost();
    // Each _data function adds rows that the test function of the same name reads with QFETCH; Qt
    // Test runs that function once per row, with init and cleanup around each run.
    void parameters_data();
    void parameters();
    void nullsDecimalsDatesRoundTrip();
    void getDataTruncatesInPieces();
    void hostErrorCarriesMessageId_data();
    void hostErrorCarriesMessageId();
    void clCommandThroughCall_data();
    void clCommandThroughCall();
    void rowCountOfChanges();
    void unsupportedCallsGiveIm001_data();
    void unsupportedCallsGiveIm001();
    void dsnWithNamingAndDefaultLibrary_data();
    void dsnWithNamingAndDefaultLibrary();
    void badNamingRefused();
    void infoForClients();
    void isqlRunsQueryAndCall();

private:
    // Empties ODBCT.VALS through the host connection so a test sees only the rows it inserts.
    void clearValues();
    // Wraps driversupport::connect and also checks the completed connection string the driver
    // returns.
    SQLHDBC connect(const QString &connectionString);
    // Returns the statement only when SQLExecDirect returns exactly `expected`, so
    // QVERIFY(exec(...)) fails on an unexpected error and equally on an unexpected success.
    SQLHSTMT exec(const QString &sql, SQLRETURN expected = SQL_SUCCESS);

    // The data directory both the host and the driver open, passed to the driver as DATADIR.
    testsupport::DataDir m_data;
    // Holds odbcinst.ini and odbc.ini; ODBCSYSINI and ODBCINI point into it, so it has to outlive
    // every ODBC call of the run.
    QTemporaryDir m_ini;
    std::unique_ptr<emu::EmuConnection> m_host;
    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
    // Reset to SQL_NULL_HSTMT in cleanup so no test reuses a freed handle.
    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
};

void TestOdbcDriver::initTestCase()
{
    QVERIFY(m_ini.isValid());
    // Three data sources: DEMOSQL uses the short keys NAM and DBQ, DEMOSYS the long keys Naming
    // and DefaultLibraries, and DEMOBADNAM an out-of-range NAM=2 for badNamingRefused; %1 is the
    // driver name and %2 the data directory.
    const QString odbc = QStringLiteral("[DEMOSQL]\nDriver=%1\nDATADIR=%2\nNAM=0\nDBQ=ORVDEMO\n\n"
                                        "[DEMOSYS]\nDriver=%1\nDataDir=%2\nNaming=1\nDefaultLibraries=ORVDEMO\n\n"
                                        "[DEMOBADNAM]\nDriver=%1\nDATADIR=%2\nNAM=2\n")
                             .arg(QLatin1String(DriverName), m_data.path());
    // Must precede the first SQLAllocHandle, which is the point where the driver manager reads the
    // ini locations from the environment.
    QVERIFY(driversupport::registerDriver(m_ini.path(), odbc));

    m_host = testsupport::connectEmbedded(m_data.path(), false, false);
    QCOMPARE(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env), SQL_SUCCESS);
    // ODBC 3 behaviour has to be set on the environment before any connection handle is allocated;
    // the driver manager refuses the DBC allocation otherwise.
    QCOMPARE(SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0), SQL_SUCCESS);
    // Goes through the member connect so the completed-string check also runs for the shared
    // connection.
    m_dbc = connect(QStringLiteral("DRIVER={%1};DATADIR=%2;UID=ANYONE;PWD=secret")
                        .arg(QLatin1String(DriverName), m_data.path()));
    // A failed check in initTestCase stops the whole run, since every test needs m_dbc.
    QVERIFY(m_dbc);
    // Creates library ODBCT once per run; the "duplicate library" row of hostErrorCarriesMessageId
    // depends on it already existing.
    m_host->executeDirect(QStringLiteral("CALL QSYS2.QCMDEXC('CRTLIB LIB(ODBCT)')"));
    // Column order ID, TXT, AMT, D, T, TS, F matches the seven positional markers in
    // nullsDecimalsDatesRoundTrip.
    m_host->executeDirect(QStringLiteral("CREATE TABLE ODBCT.VALS (ID INTEGER NOT NULL, TXT VARCHAR(40), "
                                         "AMT DECIMAL(11, 2), D DATE, T TIME, TS TIMESTAMP, F DOUBLE)"));
}

void TestOdbcDriver::cleanupTestCase()
{
    // m_dbc stays null if the connection in initTestCase failed, and then there is nothing to
    // disconnect.
    if (m_dbc) {
        // ODBC requires a disconnect before a connection handle can be freed.
        QCOMPARE(SQLDisconnect(m_dbc), SQL_SUCCESS);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    }
    if (m_env)
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
}

void TestOdbcDriver::init()
{
    // A fresh handle per test keeps statement attributes such as row array size or cursor type
    // from carrying over between tests.
    QCOMPARE(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &m_stmt), SQL_SUCCESS);
}

void TestOdbcDriver::cleanup()
{
    SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
    m_stmt = SQL_NULL_HSTMT;
}

SQLHDBC TestOdbcDriver::connect(const QString &connectionString)
{
    QByteArray completed;
    // completed stays empty when the connection fails, so the check below passes and the null
    // handle is returned.
    const SQLHDBC dbc = driversupport::connect(m_env, connectionString, &completed);
    // The completed connection string never carries the password back.
    if (completed.contains("secret"))
        qFatal("password in the completed connection string");
    return dbc;
}

// Empties the test table on the host; the host reports an empty table as "row not found".
void TestOdbcDriver::clearValues()
{
    // Only a DatabaseError with message id SQL0100 is accepted; any other id fails the comparison,
    // which records the failure and returns from clearValues only.
    try {
        m_host->executeDirect(QStringLiteral("DELETE FROM ODBCT.VALS"));
    } catch (const db::DatabaseError &e) {
        QCOMPARE(e.messageId(), QStringLiteral("SQL0100"));
    }
}

SQLHSTMT TestOdbcDriver::exec(const QString &sql, SQLRETURN expected)
{
    QByteArray text = utf8(sql);
    // SQL_NTS tells the driver the text is NUL-terminated, which QByteArray data guarantees.
    const SQLRETURN rc = SQLExecDirect(m_stmt, reinterpret_cast<SQLCHAR *>(text.data()), SQL_NTS);
    if (rc != expected)
        qWarning().noquote() << sql << rc << diagText(SQL_HANDLE_STMT, m_stmt);
    // On a mismatch the SQL, the return code and every diagnostic record have already been logged.
    return rc == expected ? m_stmt : SQL_NULL_HSTMT;
}

// Block fetch of four rows at a time, column-wise, checked row by row against the host's result.
void TestOdbcDriver::blockFetchMatchesHost()
{
    const QString sql = QStringLiteral("SELECT CMCUST, CMNAME, CMCRLIM FROM ORVDEMO.CUSTMAST ORDER BY CMCUST");
    const QList<db::Row> expected = rows(*m_host, sql);
    // More than five rows guarantees at least one full block followed by another fetch.
    QVERIFY(expected.size() > 5);

    constexpr int Block = 4;
    // Column-wise arrays, one element per row of a block; name holds 40 bytes plus the NUL, and
    // limit the decimal as text.
    SQLINTEGER cust[Block];
    SQLCHAR name[Block][41];
    SQLCHAR limit[Block][20];
    SQLLEN custInd[Block], nameInd[Block], limitInd[Block];
    SQLULEN fetched = 0;
    SQLUSMALLINT status[Block];
    // Row-set attributes are set before the execute; the column bindings after it still apply to
    // every following fetch.
    QCOMPARE(SQLSetStmtAttr(m_stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(Block)), 0),
             SQL_SUCCESS);
    QCOMPARE(SQLSetStmtAttr(m_stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0), SQL_SUCCESS);
    QCOMPARE(SQLSetStmtAttr(m_stmt, SQL_ATTR_ROW_STATUS_PTR, status, 0), SQL_SUCCESS);
    QVERIFY(exec(sql));
    QCOMPARE(SQLBindCol(m_stmt, 1, SQL_C_SLONG, cust, 0, custInd), SQL_SUCCESS);
    QCOMPARE(SQLBindCol(m_stmt, 2, SQL_C_CHAR, name, 41, nameInd), SQL_SUCCESS);
    QCOMPARE(SQLBindCol(m_stmt, 3, SQL_C_CHAR, limit, 20, limitInd), SQL_SUCCESS);

    int seen = 0;
    // The bound stops a driver that never returns SQL_NO_DATA; with 10 rows it allows blocks 0 to
    // 3, which covers fetches of 4, 4 and 2 rows and then the SQL_NO_DATA.
    for (int block = 0; block <= expected.size() / Block + 1; ++block) {
        const SQLRETURN rc = SQLFetchScroll(m_stmt, SQL_FETCH_NEXT, 0);
        if (rc == SQL_NO_DATA)
            break;
        QCOMPARE(rc, SQL_SUCCESS);
        // Rows fetched is the smaller of the block and what is left: 4, 4, then 2 for 10 rows.
        QCOMPARE(int(fetched), qMin(Block, int(expected.size()) - seen));
        for (SQLULEN i = 0; i < fetched; ++i, ++seen) {
            const db::Row &want = expected.at(seen);
            QCOMPARE(status[i], SQLUSMALLINT(SQL_ROW_SUCCESS));
            QCOMPARE(qint64(cust[i]), want[0].toString().toLongLong());
            // CHAR comes padded to its length, as from the IBM driver.
            QCOMPARE(QString::fromUtf8(reinterpret_cast<char *>(name[i])), want[1].toString());
            // The indicator is the byte length without the terminator, 40 for the padded name.
            QCOMPARE(nameInd[i], SQLLEN(40));
            QCOMPARE(QString::fromUtf8(reinterpret_cast<char *>(limit[i])), want[2].toString());
        }
        // In a short last block the status entry just past the fetched rows is SQL_ROW_NOROW.
        if (fetched < SQLULEN(Block))
            QCOMPARE(status[fetched], SQLUSMALLINT(SQL_ROW_NOROW));
    }
    QCOMPARE(seen, int(expected.size()));
    // Fetching again after the end still returns SQL_NO_DATA, and the rows-fetched counter is set
    // to 0.
    QCOMPARE(SQLFetch(m_stmt), SQL_NO_DATA);
    QCOMPARE(fetched, SQLULEN(0));
    SQLLEN count = 0;
    QCOMPARE(SQLRowCount(m_stmt, &count), SQL_SUCCESS);
    // A SELECT reports no row count, so SQLRowCount gives -1.
    QCOMPARE(count, SQLLEN(-1));
    QCOMPARE(SQLCloseCursor(m_stmt), SQL_SUCCESS);
    // Closing a cursor that is already closed is an error with SQLSTATE 24000, not a silent
    // success.
    QCOMPARE(SQLCloseCursor(m_stmt), SQL_ERROR);
    QCOMPARE(diagnostics(SQL_HANDLE_STMT, m_stmt).value(0).state, QByteArray("24000"));
}

// Result-set metadata from SQLDescribeCol and SQLColAttribute compared with the host cursor's
// column info.
void TestOdbcDriver::describesColumnsAsHost()
{
    const QString sql = QStringLiteral("SELECT CMCUST, CMNAME, CMCRLIM, CMDISC FROM ORVDEMO.CUSTMAST");
    const auto cursor = m_host->openCursor(sql);
    const QList<db::ColumnInfo> want = cursor->columns();
    QVERIFY(exec(sql));
    SQLSMALLINT count = 0;
    QCOMPARE(SQLNumResultCols(m_stmt, &count), SQL_SUCCESS);
    QCOMPARE(int(count), int(want.size()));
    // Only these three host type names are mapped; any other type of a selected column fails the
    // QVERIFY2 below with its name printed.
    const QHash<QString, SQLSMALLINT> types = {{QStringLiteral("CHAR"), SQL_CHAR},
                                               {QStringLiteral("DECIMAL"), SQL_DECIMAL},
                                               {QStringLiteral("NUMERIC"), SQL_NUMERIC}};
    for (int i = 0; i < count; ++i) {
        SQLCHAR name[129] = {};
        // digits and nullable start at -1 so an output the driver leaves untouched cannot match.
        SQLSMALLINT nameLen = 0, type = 0, digits = -1, nullable = -1;
        SQLULEN size = 0;
        QCOMPARE(SQLDescribeCol(m_stmt, SQLUSMALLINT(i + 1), name, sizeof name, &nameLen, &type, &size, &digits,
                                &nullable),
                 SQL_SUCCESS);
        const db::ColumnInfo &c = want.at(i);
        QCOMPARE(QString::fromUtf8(reinterpret_cast<char *>(name)), c.name);
        QVERIFY2(types.contains(c.typeName), qPrintable(c.typeName));
        QCOMPARE(type, types.value(c.typeName));
        QCOMPARE(int(size), c.length);
        // Decimal digits are the scale for decimal types and 0 otherwise, e.g. 0 for the CHAR
        // name.
        QCOMPARE(int(digits), c.isDecimal() ? c.scale : 0);
        QCOMPARE(nullable, SQLSMALLINT(c.nullable ? SQL_NULLABLE : SQL_NO_NULLS));
        SQLCHAR typeName[64] = {};
        SQLSMALLINT typeLen = 0;
        QCOMPARE(SQLColAttribute(m_stmt, SQLUSMALLINT(i + 1), SQL_DESC_TYPE_NAME, typeName, sizeof typeName,
                                 &typeLen, nullptr),
                 SQL_SUCCESS);
        QCOMPARE(QString::fromUtf8(reinterpret_cast<char *>(typeName)), c.typeName);
        SQLLEN scale = -1;
        QCOMPARE(SQLColAttribute(m_stmt, SQLUSMALLINT(i + 1), SQL_DESC_SCALE, nullptr, 0, nullptr, &scale),
                 SQL_SUCCESS);
        QCOMPARE(int(scale), c.isDecimal() ? c.scale : 0);
    }
    // One past the last column must be refused with 07009; the null output pointers are never
    // written on that path.
    SQLCHAR name[8] = {};
    QCOMPARE(SQLDescribeCol(m_stmt, SQLUSMALLINT(count + 1), name, sizeof name, nullptr, nullptr, nullptr, nullptr,
                            nullptr),
             SQL_ERROR);
    QCOMPARE(diagnostics(SQL_HANDLE_STMT, m_stmt).value(0).state, QByteArray("07009"));
}

// The QVariant type of each value decides how parameters binds it: QString as CHAR, qint64 as
// INTEGER, anything else as DOUBLE.
void TestOdbcDriver::parameters_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("char") << QStringLiteral("CMSTATE = ?") << QVariant(QStringLiteral("TX"));
    QTest::newRow("integer") << QStringLiteral("CMTERMS = ?") << QVariant(qint64(30));
    QTest::newRow("double") << QStringLiteral("CMCRLIM >= ?") << QVariant(20000.5);
    // The quote and the OR clause must reach the host as data only; the expected rows come from
    // the host with the same parameter.
    QTest::newRow("quote in value") << QStringLiteral("CMNAME = ?") << QVariant(QStringLiteral("O'Brien' OR 1=1"));
}

void TestOdbcDriver::parameters()
{
    QFETCH(QString, where);
    QFETCH(QVariant, value);
    const QString sql = QStringLiteral("SELECT CMCUST FROM ORVDEMO.CUSTMAST WHERE ") + where + QStringLiteral(" ORDER BY CMCUST");
    const QList<db::Row> expected = rows(*m_host, sql, db::Params{value});

    QByteArray text = utf8(sql);
    QCOMPARE(SQLPrepare(m_stmt, reinterpret_cast<SQLCHAR *>(text.data()), SQL_NTS), SQL_SUCCESS);
    // All three conversions are made, but only the one matching the value's type is bound; the
    // buffers must stay alive through both executes, because bound parameters are read at execute
    // time.
    QByteArray chars = utf8(value.toString());
    SQLINTEGER integer = SQLINTEGER(value.toLongLong());
    SQLDOUBLE dbl = value.toDouble();
    SQLLEN ind = SQL_NTS;
    SQLRETURN bound = SQL_ERROR;
    // The qint64 is narrowed to a 32-bit SQLINTEGER, which holds 30.
    if (value.typeId() == QMetaType::QString)
        bound = SQLBindParameter(m_stmt, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_CHAR, 40, 0, chars.data(), 0, &ind);
    else if (value.typeId() == QMetaType::LongLong)
        bound = SQLBindParameter(m_stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &integer, 0, nullptr);
    else
        bound = SQLBindParameter(m_stmt, 1, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &dbl, 0, nullptr);
    QCOMPARE(bound, SQL_SUCCESS);
    // Twice: a prepared statement runs again with the same bindings.
    for (int run = 0; run < 2; ++run) {
        QCOMPARE(SQLExecute(m_stmt), SQL_SUCCESS);
        QList<qint64> got;
        SQLBIGINT cust = 0;
        SQLLEN custInd = 0;
        // SQL_CLOSE keeps column bindings, so binding the same target again on the second run
        // changes nothing.
        QCOMPARE(SQLBindCol(m_stmt, 1, SQL_C_SBIGINT, &cust, 0, &custInd), SQL_SUCCESS);
        // At most expected.size() + 1 fetches, so one surplus row still shows up in got without an
        // endless loop.
        for (int guard = 0; guard <= expected.size(); ++guard) {
            if (SQLFetch(m_stmt) != SQL_SUCCESS)
                break;
            got << cust;
        }
        QList<qint64> want;
        for (const db::Row &r : expected)
            want << r[0].toString().toLongLong();
        QCOMPARE(got, want);
        // SQL_CLOSE closes the cursor but keeps the prepared statement and its parameter bindings,
        // which the second SQLExecute needs.
        QCOMPARE(SQLFreeStmt(m_stmt, SQL_CLOSE), SQL_SUCCESS);
    }
}

void TestOdbcDriver::nullsDecimalsDatesRoundTrip()
{
    // Clearing first makes the inserted row the only one, so value(0) and a single fetch read it
    // back.
    clearValues();
    QByteArray insert = "INSERT INTO ODBCT.VALS VALUES (?, ?, ?, ?, ?, ?, ?)";
    QCOMPARE(SQLPrepare(m_stmt, reinterpret_cast<SQLCHAR *>(insert.data()), SQL_NTS), SQL_SUCCESS);
    SQLINTEGER id = 7;
    // SQL_NULL_DATA makes parameter 2 NULL without any data buffer; SQL_NTS marks the amount text
    // as NUL-terminated.
    SQLLEN nullInd = SQL_NULL_DATA, nts = SQL_NTS;
    char amount[] = "123456789.05"; // more digits than a double keeps exactly at this scale
    // A leap day, valid only because 2024 is a leap year.
    SQL_DATE_STRUCT date{2024, 2, 29};
    SQL_TIME_STRUCT time{23, 59, 58};
    // The fraction is in nanoseconds: 123456000 is .123456 s, exactly six digits, matching scale
    // 6.
    SQL_TIMESTAMP_STRUCT stamp{2023, 12, 31, 13, 45, 6, 123456000};
    SQLDOUBLE f = 0.25;
    QCOMPARE(SQLBindParameter(m_stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &id, 0, nullptr),
             SQL_SUCCESS);
    QCOMPARE(SQLBindParameter(m_stmt, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 40, 0, nullptr, 0, &nullInd),
             SQL_SUCCESS);
    // Precision 11 and scale 2 match DECIMAL(11, 2): nine whole digits plus two fraction digits.
    QCOMPARE(SQLBindParameter(m_stmt, 3, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_DECIMAL, 11, 2, amount, 0, &nts),
             SQL_SUCCESS);
    QCOMPARE(SQLBindParameter(m_stmt, 4, SQL_PARAM_INPUT, SQL_C_TYPE_DATE, SQL_TYPE_DATE, 10, 0, &date, 0, nullptr),
             SQL_SUCCESS);
    QCOMPARE(SQLBindParameter(m_stmt, 5, SQL_PARAM_INPUT, SQL_C_TYPE_TIME, SQL_TYPE_TIME, 8, 0, &time, 0, nullptr),
             SQL_SUCCESS);
    // Column size 26 is "yyyy-mm-dd hh:mm:ss.ffffff": 10 + 1 + 8 + 1 + 6 characters.
    QCOMPARE(SQLBindParameter(m_stmt, 6, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 26, 6, &stamp, 0,
                              nullptr),
             SQL_SUCCESS);
    QCOMPARE(SQLBindParameter(m_stmt, 7, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &f, 0, nullptr),
             SQL_SUCCESS);
    QCOMPARE(SQLExecute(m_stmt), SQL_SUCCESS);
    SQLLEN count = 0;
    QCOMPARE(SQLRowCount(m_stmt, &count), SQL_SUCCESS);
    QCOMPARE(count, SQLLEN(1));
    // Drops the parameter bindings before exec reuses the same statement for a SELECT without
    // markers.
    QCOMPARE(SQLFreeStmt(m_stmt, SQL_RESET_PARAMS), SQL_SUCCESS);

    // What the host stored, read directly.
    const db::Row host = rows(*m_host, QStringLiteral("SELECT ID, TXT, AMT, D, T, TS, F FROM ODBCT.VALS")).value(0);
    // The host keeps the exact text of the amount, so no value passed through a double on the way
    // in.
    QCOMPARE(host.value(2).toString(), QString::fromLatin1(amount));
    QCOMPARE(host.value(3).toDate(), QDate(2024, 2, 29));

    QVERIFY(exec(QStringLiteral("SELECT ID, TXT, AMT, D, T, TS, F FROM ODBCT.VALS")));
    QCOMPARE(SQLFetch(m_stmt), SQL_SUCCESS);
    SQLINTEGER gotId = 0;
    SQLLEN ind = 0;
    // For fixed-size C types the buffer length is ignored, hence 0.
    QCOMPARE(SQLGetData(m_stmt, 1, SQL_C_SLONG, &gotId, 0, &ind), SQL_SUCCESS);
    QCOMPARE(gotId, id);
    char buf[64] = {};
    // A NULL column is SQL_SUCCESS with SQL_NULL_DATA in the indicator, not an error; buf is not
    // compared here.
    QCOMPARE(SQLGetData(m_stmt, 2, SQL_C_CHAR, buf, sizeof buf, &ind), SQL_SUCCESS);
    QCOMPARE(ind, SQLLEN(SQL_NULL_DATA));
    QCOMPARE(SQLGetData(m_stmt, 3, SQL_C_CHAR, buf, sizeof buf, &ind), SQL_SUCCESS);
    QCOMPARE(QByteArray(buf), QByteArray(amount));
    SQL_DATE_STRUCT gotDate{};
    QCOMPARE(SQLGetData(m_stmt, 4, SQL_C_TYPE_DATE, &gotDate, sizeof gotDate, &ind), SQL_SUCCESS);
    QCOMPARE(QDate(gotDate.year, gotDate.month, gotDate.day), QDate(2024, 2, 29));
    SQL_TIME_STRUCT gotTime{};
    QCOMPARE(SQLGetData(m_stmt, 5, SQL_C_TYPE_TIME, &gotTime, sizeof gotTime, &ind), SQL_SUCCESS);
    QCOMPARE(QTime(gotTime.hour, gotTime.minute, gotTime.second), QTime(23, 59, 58));
    SQL_TIMESTAMP_STRUCT gotStamp{};
    QCOMPARE(SQLGetData(m_stmt, 6, SQL_C_TYPE_TIMESTAMP, &gotStamp, sizeof gotStamp, &ind), SQL_SUCCESS);
    QCOMPARE(QDate(gotStamp.year, gotStamp.month, gotStamp.day), QDate(2023, 12, 31));
    QCOMPARE(QTime(gotStamp.hour, gotStamp.minute, gotStamp.second), QTime(13, 45, 6));
    QCOMPARE(gotStamp.fraction, SQLUINTEGER(123456000));
    SQLDOUBLE gotF = 0;
    QCOMPARE(SQLGetData(m_stmt, 7, SQL_C_DOUBLE, &gotF, 0, &ind), SQL_SUCCESS);
    QCOMPARE(gotF, 0.25);
    // A NULL without an indicator cannot be told apart from a value: 22002.
    QCOMPARE(SQLGetData(m_stmt, 2, SQL_C_CHAR, buf, sizeof buf, nullptr), SQL_ERROR);
    QCOMPARE(diagnostics(SQL_HANDLE_STMT, m_stmt).value(0).state, QByteArray("22002"));
    // The decimal as an integer drops its fraction with a warning.
    SQLINTEGER whole = 0;
    // 123456789.05 as a 32-bit integer gives 123456789; the dropped .05 is reported as 01S07.
    QCOMPARE(SQLGetData(m_stmt, 3, SQL_C_SLONG, &whole, 0, &ind), SQL_SUCCESS_WITH_INFO);
    QCOMPARE(whole, SQLINTEGER(123456789));
    QCOMPARE(diagnostics(SQL_HANDLE_STMT, m_stmt).value(0).state, QByteArray("01S07"));
}

void TestOdbcDriver::getDataTruncatesInPieces()
{
    const QString sql = QStringLiteral("SELECT CMNAME FROM ORVDEMO.CUSTMAST ORDER BY CMCUST");
    const QByteArray want = utf8(rows(*m_host, sql).value(0).value(0).toString());
    QCOMPARE(want.size(), 40);
    QVERIFY(exec(sql));
    QCOMPARE(SQLFetch(m_stmt), SQL_SUCCESS);
    QByteArray got;
    // Each piece holds 15 bytes of data plus the NUL that SQL_C_CHAR always appends.
    char piece[16];
    SQLLEN ind = 0;
    SQLRETURN rc = SQL_SUCCESS_WITH_INFO;
    int pieces = 0;
    // Continues while the driver reports truncation, capped at 10 calls; traced: the indicator
    // shows 40, 25, then 10, and the third call returns SQL_SUCCESS.
    for (; pieces < 10 && rc == SQL_SUCCESS_WITH_INFO; ++pieces) {
        rc = SQLGetData(m_stmt, 1, SQL_C_CHAR, piece, sizeof piece, &ind);
        QVERIFY(rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO);
        // The indicator gives what was left before this piece.
        QCOMPARE(ind, SQLLEN(want.size() - got.size()));
        if (rc == SQL_SUCCESS_WITH_INFO)
            QCOMPARE(diagnostics(SQL_HANDLE_STMT, m_stmt).value(0).state, QByteArray("01004"));
        // Appending relies on the NUL the driver writes after each piece.
        got += piece;
    }
    QCOMPARE(got, want);
    QCOMPARE(pieces, 3); // 15 + 15 + 10 bytes
    // Once the whole value has been returned, another call on the same column returns SQL_NO_DATA.
    QCOMPARE(SQLGetData(m_stmt, 1, SQL_C_CHAR, piece, sizeof piece, &ind), SQL_NO_DATA);
}

void TestOdbcDriver::hostErrorCarriesMessageId_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("missing file") << QStringLiteral("SELECT * FROM ORVDEMO.NOSUCH");
    QTest::newRow("syntax") << QStringLiteral("SELECT FROM WHERE");
    // Fails only because initTestCase already created ODBCT.
    QTest::newRow("duplicate library") << QStringLiteral("CALL QSYS2.QCMDEXC('CRTLIB LIB(ODBCT)')");
}

void TestOdbcDriver::hostErrorCarriesMessageId()
{
    QFETCH(QString, sql);
    // A placeholder replaced by the host's exception; the check below rejects it if the host threw
    // one without a message id.
    db::DatabaseError want(QString{});
    try {
        testsupport::rows(*m_host, sql);
        QFAIL("the host took the statement");
    } catch (const db::DatabaseError &e) {
        want = e;
    }
    QVERIFY(!want.messageId().isEmpty());
    QVERIFY(exec(sql, SQL_ERROR));
    const QList<Diag> d = diagnostics(SQL_HANDLE_STMT, m_stmt);
    QVERIFY(!d.isEmpty());
    // The first record carries the host's SQLSTATE, and the host's SQL code as the native error.
    QCOMPARE(d[0].state, want.sqlState().toLatin1());
    QCOMPARE(int(d[0].native), want.sqlCode());
    QVERIFY2(d[0].text.startsWith(u"[Orvesta]") && d[0].text.contains(u"[DB2 for i5/OS]"), qPrintable(d[0].text));
    QVERIFY2(afterPrefixes(d[0].text).startsWith(want.messageId() + QStringLiteral(" - ")), qPrintable(d[0].text));
    QStringList lines;
    for (const Diag &r : d)
        lines << afterPrefixes(r.text);
    // Every line of the host's multi-line message must appear as the text of some diagnostic
    // record, in any order.
    for (const QString &line : want.message().split(u'\n'))
        QVERIFY2(lines.contains(line), qPrintable(line));
}

void TestOdbcDriver::clCommandThroughCall_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("library");
    QTest::newRow("QSYS2") << QStringLiteral("CALL QSYS2.QCMDEXC('CRTLIB LIB(ODBCQ2)')") << QStringLiteral("ODBCQ2");
    // The QSYS form takes a second argument, the command length as a decimal literal.
    QTest::newRow("QSYS with length") << QStringLiteral("CALL QSYS.QCMDEXC('CRTLIB LIB(ODBCQ1)', 0000000020.00000)")
                                      << QStringLiteral("ODBCQ1");
}

void TestOdbcDriver::clCommandThroughCall()
{
    QFETCH(QString, call);
    QFETCH(QString, library);
    // The CALL must succeed through the driver with plain SQL_SUCCESS.
    QVERIFY(exec(call));
    // The host sees the library now: creating it again is refused there.
    QCOMPARE(testsupport::errorId(*m_host, QStringLiteral("CALL QSYS2.QCMDEXC('CRTLIB LIB(%1)')").arg(library)),
             QStringLiteral("CPF2111"));
}

void TestOdbcDriver::rowCountOfChanges()
{
    clearValues();
    // IDs 1 to 5 with TXT "odd" for 1, 3 and 5, so the update below changes three rows.
    for (int i = 1; i <= 5; ++i)
        m_host->executeDirect(QStringLiteral("INSERT INTO ODBCT.VALS (ID, TXT) VALUES (?, ?)"),
                              db::Params{qint64(i), i % 2 ? QStringLiteral("odd") : QStringLiteral("even")});
    QVERIFY(exec(QStringLiteral("UPDATE ODBCT.VALS SET TXT = 'changed' WHERE TXT = 'odd'")));
    // Starts at -2, a value SQLRowCount never reports, so an untouched count cannot pass.
    SQLLEN count = -2;
    QCOMPARE(SQLRowCount(m_stmt, &count), SQL_SUCCESS);
    QCOMPARE(count, SQLLEN(rows(*m_host, QStringLiteral("SELECT ID FROM ODBCT.VALS WHERE TXT = 'changed'")).size()));
    QCOMPARE(count, SQLLEN(3));
    // A searched change that finds no row is SQL_NO_DATA with a count of 0, not an error.
    QVERIFY(exec(QStringLiteral("DELETE FROM ODBCT.VALS WHERE TXT = 'none'"), SQL_NO_DATA));
    QCOMPARE(SQLRowCount(m_stmt, &count), SQL_SUCCESS);
    QCOMPARE(count, SQLLEN(0));
}

void TestOdbcDriver::unsupportedCallsGiveIm001_data()
{
    // The integer selects the catalog call in the switch; 3, like any value other than 0 or 1,
    // reaches the default branch.
    QTest::addColumn<int>("call");
    QTest::newRow("SQLStatistics") << 0;
    QTest::newRow("SQLSpecialColumns") << 1;
    QTest::newRow("SQLPrimaryKeys") << 3;
}

void TestOdbcDriver::unsupportedCallsGiveIm001()
{
    QFETCH(int, call);
    // Non-const arrays because the catalog functions take SQLCHAR pointers.
    SQLCHAR lib[] = "ORVDEMO", file[] = "CUSTMAST";
    SQLRETURN rc = SQL_SUCCESS;
    switch (call) {
    case 0:
        rc = SQLStatistics(m_stmt, nullptr, 0, lib, SQL_NTS, file, SQL_NTS, SQL_INDEX_ALL, SQL_QUICK);
        break;
    case 1:
        rc = SQLSpecialColumns(m_stmt, SQL_BEST_ROWID, nullptr, 0, lib, SQL_NTS, file, SQL_NTS, SQL_SCOPE_CURROW,
                               SQL_NULLABLE);
        break;
    default:
        rc = SQLPrimaryKeys(m_stmt, nullptr, 0, lib, SQL_NTS, file, SQL_NTS);
        break;
    }
    QCOMPARE(rc, SQL_ERROR);
    QCOMPARE(diagnostics(SQL_HANDLE_STMT, m_stmt).value(0).state, QByteArray("IM001"));
    // The handle stays usable.
    QVERIFY(exec(QStringLiteral("SELECT CMCUST FROM ORVDEMO.CUSTMAST")));
    QCOMPARE(SQLFetch(m_stmt), SQL_SUCCESS);
}

void TestOdbcDriver::dsnWithNamingAndDefaultLibrary_data()
{
    QTest::addColumn<QString>("dsn");
    QTest::addColumn<QString>("qualified");
    QTest::newRow("SQL naming, short keys") << QStringLiteral("DEMOSQL") << QStringLiteral("ORVDEMO.CUSTMAST");
    QTest::newRow("system naming, long names") << QStringLiteral("DEMOSYS") << QStringLiteral("ORVDEMO/CUSTMAST");
}

// A separate connection opened by DSN with SQLConnect, so the keys come from odbc.ini rather than
// a connection string.
void TestOdbcDriver::dsnWithNamingAndDefaultLibrary()
{
    QFETCH(QString, dsn);
    QFETCH(QString, qualified);
    SQLHDBC dbc = SQL_NULL_HDBC;
    QCOMPARE(SQLAllocHandle(SQL_HANDLE_DBC, m_env, &dbc), SQL_SUCCESS);
    QByteArray name = utf8(dsn);
    SQLCHAR user[] = "ANYONE", password[] = "secret";
    const SQLRETURN rc = SQLConnect(dbc, reinterpret_cast<SQLCHAR *>(name.data()), SQL_NTS, user, SQL_NTS, password,
                                    SQL_NTS);
    QVERIFY2(rc == SQL_SUCCESS, qPrintable(diagText(SQL_HANDLE_DBC, dbc)));
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    QCOMPARE(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt), SQL_SUCCESS);
    const qint64 want = rows(*m_host, QStringLiteral("SELECT CMCUST FROM ORVDEMO.CUSTMAST")).size();
    // Returns -1 on any failure, which never equals the host's row count; the cursor is closed
    // each time so stmt can run the next query.
    auto countOf = [&](const QString &sql) -> qint64 {
        QByteArray text = utf8(sql);
        if (SQLExecDirect(stmt, reinterpret_cast<SQLCHAR *>(text.data()), SQL_NTS) != SQL_SUCCESS) {
            qWarning().noquote() << diagText(SQL_HANDLE_STMT, stmt);
            return -1;
        }
        SQLBIGINT n = -1;
        SQLLEN ind = 0;
        if (SQLFetch(stmt) != SQL_SUCCESS || SQLGetData(stmt, 1, SQL_C_SBIGINT, &n, 0, &ind) != SQL_SUCCESS)
            n = -1;
        SQLCloseCursor(stmt);
        return n;
    };
    // The naming convention decides the qualifier; DBQ the library of unqualified names.
    QCOMPARE(countOf(QStringLiteral("SELECT COUNT(*) FROM ") + qualified), want);
    // The unqualified name has to resolve through the default library of the DSN, DBQ or
    // DefaultLibraries.
    QCOMPARE(countOf(QStringLiteral("SELECT COUNT(*) FROM CUSTMAST")), want);
    SQLCHAR separator[4] = {};
    QCOMPARE(SQLGetInfo(dbc, SQL_CATALOG_NAME_SEPARATOR, separator, sizeof separator, nullptr), SQL_SUCCESS);
    // "ORVDEMO" is seven characters, so index 7 of the qualified name is its separator, '.' or
    // '/'.
    QCOMPARE(QString::fromLatin1(reinterpret_cast<char *>(separator)), qualified.mid(7, 1));
    // The statement is freed before the disconnect.
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    QCOMPARE(SQLDisconnect(dbc), SQL_SUCCESS);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
}

void TestOdbcDriver::badNamingRefused()
{
    SQLHDBC dbc = SQL_NULL_HDBC;
    QCOMPARE(SQLAllocHandle(SQL_HANDLE_DBC, m_env, &dbc), SQL_SUCCESS);
    SQLCHAR name[] = "DEMOBADNAM";
    // No user or password is given; the DSN must be refused for its naming value alone.
    QCOMPARE(SQLConnect(dbc, name, SQL_NTS, nullptr, 0, nullptr, 0), SQL_ERROR);
    const QList<Diag> d = diagnostics(SQL_HANDLE_DBC, dbc);
    QVERIFY(!d.isEmpty());
    // The first diagnostic has to name the refused key and value.
    QVERIFY2(d[0].text.contains(u"NAM=2"), qPrintable(d[0].text));
    // No SQLDisconnect, since the connection never opened.
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
}

void TestOdbcDriver::infoForClients()
{
    SQLCHAR text[64] = {};
    // text is reused; each SQLGetInfo writes a NUL-terminated string into it.
    QCOMPARE(SQLGetInfo(m_dbc, SQL_DBMS_NAME, text, sizeof text, nullptr), SQL_SUCCESS);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(text)), QByteArray("DB2/400 SQL"));
    QCOMPARE(SQLGetInfo(m_dbc, SQL_IDENTIFIER_QUOTE_CHAR, text, sizeof text, nullptr), SQL_SUCCESS);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(text)), QByteArray("\""));
    SQLUINTEGER extensions = 0;
    QCOMPARE(SQLGetInfo(m_dbc, SQL_GETDATA_EXTENSIONS, &extensions, sizeof extensions, nullptr), SQL_SUCCESS);
    // SQL_GD_ANY_COLUMN lets SQLGetData read columns that are not bound, as the earlier tests do.
    QVERIFY(extensions & SQL_GD_ANY_COLUMN);
    SQLUINTEGER autocommit = 0;
    QCOMPARE(SQLGetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, &autocommit, 0, nullptr), SQL_SUCCESS);
    QCOMPARE(autocommit, SQLUINTEGER(SQL_AUTOCOMMIT_ON));
    // A commit under autocommit still succeeds.
    QCOMPARE(SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_COMMIT), SQL_SUCCESS);
    // Turning autocommit off would promise transactions the connection does not keep.
    QCOMPARE(SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
             SQL_ERROR);
    // HYC00 marks an optional feature the driver does not implement.
    QCOMPARE(diagnostics(SQL_HANDLE_DBC, m_dbc).value(0).state, QByteArray("HYC00"));
    // A scrollable cursor is refused with a warning, the cursor stays forward-only.
    QCOMPARE(SQLSetStmtAttr(m_stmt, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_STATIC), 0),
             SQL_SUCCESS_WITH_INFO);
    SQLULEN type = 0;
    // Reading the attribute back shows the refused request left the cursor type unchanged.
    QCOMPARE(SQLGetStmtAttr(m_stmt, SQL_ATTR_CURSOR_TYPE, &type, 0, nullptr), SQL_SUCCESS);
    QCOMPARE(type, SQLULEN(SQL_CURSOR_FORWARD_ONLY));
}

void TestOdbcDriver::isqlRunsQueryAndCall()
{
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql"));
    // Skipped, not failed, when isql is not on PATH.
    if (isql.isEmpty())
        QSKIP("isql (Debian package unixodbc) is not installed");
    // Trimmed because the CHAR name comes padded and isql's columns may pad it differently.
    const QString first = rows(*m_host, QStringLiteral("SELECT CMNAME FROM ORVDEMO.CUSTMAST ORDER BY CMCUST"))
                              .value(0)
                              .value(0)
                              .toString()
                              .trimmed();
    QProcess p;
    // -b runs isql in batch mode reading statements from stdin, -v makes it print error details;
    // DEMOSQL is looked up in the private odbc.ini.
    p.start(isql, {QStringLiteral("-b"), QStringLiteral("-v"), QStringLiteral("DEMOSQL")});
    QVERIFY(p.waitForStarted());
    // One statement per line; CUSTMAST is unqualified and resolves through the DBQ of DEMOSQL.
    p.write("SELECT CMNAME FROM CUSTMAST ORDER BY CMCUST FETCH FIRST 1 ROWS ONLY\n"
            "CALL QSYS2.QCMDEXC('CRTLIB LIB(ODBCISQL)')\n");
    p.closeWriteChannel();
    // Waits up to 120 seconds for isql to exit.
    QVERIFY(p.waitForFinished(120000));
    // Both streams are joined so the failure message shows whatever isql printed.
    const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    QCOMPARE(p.exitCode(), 0);
    QVERIFY2(out.contains(first), qPrintable(out));
    // The CALL ran through isql: the host now refuses to create ODBCISQL again.
    QCOMPARE(testsupport::errorId(*m_host, QStringLiteral("CALL QSYS2.QCMDEXC('CRTLIB LIB(ODBCISQL)')")),
             QStringLiteral("CPF2111"));
}

// Provides main with a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestOdbcDriver)
#include "tst_odbcdriver.moc"
