// The embedded host's ODBC driver answering what clients ask before and besides running
// statements: the catalogue calls and the description of a prepared statement.
#include "driversupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using driversupport::diagnostics;
using driversupport::diagText;
using driversupport::DriverName;

namespace {

// Marks an argument passed as a null pointer in the tables of cases.
const QString Null = QStringLiteral("<null>");

// Every row of the open result as text, a null value as "-".
QList<QStringList> fetchText(SQLHSTMT stmt)
{
    QList<QStringList> all;
    SQLSMALLINT count = 0;
    // If the column count cannot be read, no row is fetched and the list comes back empty, so a
    // caller comparing against expected rows sees the failure as a mismatch.
    if (SQLNumResultCols(stmt, &count) != SQL_SUCCESS)
        return all;
    // The loop ends on the first return that is not plain SQL_SUCCESS, so SQL_NO_DATA ends it, and
    // so does SQL_SUCCESS_WITH_INFO.
    while (SQLFetch(stmt) == SQL_SUCCESS) {
        QStringList row;
        for (SQLUSMALLINT i = 1; i <= count; ++i) {
            // Every column is read as SQL_C_CHAR, so numbers arrive as their text (an INTEGER size
            // shows as "10"); the buffer holds 511 bytes plus the terminator.
            char buf[512] = {};
            SQLLEN ind = 0;
            SQLGetData(stmt, i, SQL_C_CHAR, buf, sizeof buf, &ind);
            // The indicator, not the buffer, tells a null from an empty string: both leave buf
            // empty, but only SQL_NULL_DATA turns into "-".
            row << (ind == SQL_NULL_DATA ? QStringLiteral("-") : QString::fromUtf8(buf));
        }
        all << row;
    }
    return all;
}

// Column labels of the open result in ordinal order; the return code of SQLNumResultCols is not
// checked, so on failure count stays 0 and the list is empty.
QStringList resultNames(SQLHSTMT stmt)
{
    QStringList names;
    SQLSMALLINT count = 0;
    SQLNumResultCols(stmt, &count);
    for (SQLUSMALLINT i = 1; i <= count; ++i) {
        // 129 bytes leave room for a 128-character name and its terminator.
        SQLCHAR name[129] = {};
        SQLSMALLINT len = 0;
        // Only the name is asked for; the null pointers skip type, size, digits and nullability.
        SQLDescribeCol(stmt, i, name, sizeof name, &len, nullptr, nullptr, nullptr, nullptr);
        names << QString::fromUtf8(reinterpret_cast<char *>(name));
    }
    return names;
}

// One argument of a catalogue call: a null pointer for Null.
struct Arg {
    // The Null marker becomes a null pointer of length 0; any other text, the empty string
    // included, becomes a UTF-8 buffer passed with SQL_NTS, which is how the cases tell "no
    // argument" from "empty pattern".
    explicit Arg(const QString &s) : isNull(s == Null), bytes(s.toUtf8()) {}
    // The pointer points into bytes, so the Arg must stay alive for the whole ODBC call that uses
    // it.
    SQLCHAR *ptr() { return isNull ? nullptr : reinterpret_cast<SQLCHAR *>(bytes.data()); }
    SQLSMALLINT len() const { return isNull ? 0 : SQL_NTS; }
    bool isNull;
    QByteArray bytes;
};

// One column as SQLDescribeCol and SQLColAttribute report it; the defaulted == compares every
// field, so two lists are equal only when each column agrees on name, type, size, digits,
// nullability and type name.
struct Described {
    QString name;
    SQLSMALLINT type = 0;
    SQLULEN size = 0;
    SQLSMALLINT digits = 0;
    SQLSMALLINT nullable = 0;
    QString typeName;
    bool operator==(const Described &) const = default;
};

// Any failure on any column returns an empty list rather than a partial one, which the callers'
// size and non-empty checks catch.
QList<Described> describeAll(SQLHSTMT stmt)
{
    QList<Described> all;
    SQLSMALLINT count = 0;
    if (SQLNumResultCols(stmt, &count) != SQL_SUCCESS)
        return all;
    for (SQLUSMALLINT i = 1; i <= count; ++i) {
        Described d;
        SQLCHAR name[129] = {}, typeName[64] = {};
        SQLSMALLINT len = 0;
        // len is shared by both calls and its value is not used afterwards.
        if (SQLDescribeCol(stmt, i, name, sizeof name, &len, &d.type, &d.size, &d.digits, &d.nullable) != SQL_SUCCESS
            || SQLColAttribute(stmt, i, SQL_DESC_TYPE_NAME, typeName, sizeof typeName, &len, nullptr) != SQL_SUCCESS)
            return {};
        d.name = QString::fromUtf8(reinterpret_cast<char *>(name));
        d.typeName = QString::fromUtf8(reinterpret_cast<char *>(typeName));
        all << d;
    }
    return all;
}

} // namespace

// All test functions share the one connection opened in initTestCase; init gives each function a
// fresh statement and cleanup frees it, so no cursor carries over from one function to the next.
class TestOdbcDriverCatalog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void tables_data();
    void tables();
    void tablesEnumerations_data();
    void tablesEnumerations();
    void catalogNameRefused();
    void columns_data();
    void columns();
    void columnsMatchResultDescription();
    void catalogueUnderSystemNaming();
    void isqlHelpListsTables();
    void describeBeforeExecute_data();
    void describeBeforeExecute();
    void describeBeforeExecuteOfNonQuery();
    void newerTypes_data();
    void newerTypes();
    void newerTypeValues_data();
    void newerTypeValues();
    void typeInfo_data();
    void typeInfo();

private:
    SQLHDBC connect(const QString &connectionString);

    // Its path is written as DATADIR for both data sources and also given to the embedded host.
    testsupport::DataDir m_data;
    // Holds the driver registration written in initTestCase.
    QTemporaryDir m_ini;
    // Works on the data directly, outside ODBC: it builds the fixture and, in
    // describeBeforeExecuteOfNonQuery, counts rows to show that nothing ran.
    std::unique_ptr<emu::EmuConnection> m_host;
    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
};

void TestOdbcDriverCatalog::initTestCase()
{
    QVERIFY(m_ini.isValid());
    // Two data sources over the same data directory, differing only in NAM: CATSQL with 0 serves
    // every test but one, and CATSYS with 1 is used only by catalogueUnderSystemNaming.
    QVERIFY(driversupport::registerDriver(
        m_ini.path(), QStringLiteral("[CATSQL]\nDriver=%1\nDATADIR=%2\nNAM=0\n\n[CATSYS]\nDriver=%1\nDATADIR=%2\nNAM=1\n")
                          .arg(QLatin1String(DriverName), m_data.path())));
    m_host = testsupport::connectEmbedded(m_data.path(), false, false);
    // The fixture: CATT holds ITEMS with a label, the view ITEMV, and A_B and AXB, which differ
    // only at the underscore; NEWTY holds one row of the newer types. ITEMS is left empty, and
    // describeBeforeExecuteOfNonQuery depends on that.
    for (const char *sql : {"CALL QSYS2.QCMDEXC('CRTLIB LIB(CATT)')",
                            "CREATE TABLE CATT.ITEMS (ID INTEGER NOT NULL, NAME CHAR(10), PRICE DECIMAL(9, 2),"
                            " TS TIMESTAMP, F DOUBLE)",
                            "LABEL ON TABLE CATT.ITEMS IS 'Items on sale'",
                            "CREATE VIEW CATT.ITEMV AS SELECT ID, NAME FROM CATT.ITEMS",
                            "CREATE TABLE CATT.A_B (K INTEGER)", "CREATE TABLE CATT.AXB (K INTEGER)",
                            "CALL QSYS2.QCMDEXC('CRTLIB LIB(NEWTY)')",
                            "CREATE TABLE NEWTY.NEWT (G GRAPHIC(3), VG VARGRAPHIC(5), DC DBCLOB(100), CL CLOB(100),"
                            " B BINARY(4), VB VARBINARY(8), BL BLOB(50), BO BOOLEAN, DF DECFLOAT(16),"
                            " DQ DECFLOAT(34))",
                            "INSERT INTO NEWTY.NEWT VALUES ('ab', 'xyz', 'long', 'clob', X'0102FF00',"
                            " X'CAFE', X'00FF', TRUE, 1.5, 2.25)"})
        m_host->executeDirect(QString::fromLatin1(sql));
    QCOMPARE(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env), SQL_SUCCESS);
    // The ODBC 3 version is set before connecting; the typeInfo case asking for SQL_DATE expects
    // DATA_TYPE 91 because of it.
    QCOMPARE(SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0), SQL_SUCCESS);
    m_dbc = connect(QStringLiteral("DSN=CATSQL"));
    QVERIFY(m_dbc);
}

void TestOdbcDriverCatalog::cleanupTestCase()
{
    // Each handle is freed only if it was made, so a failed initTestCase still cleans up what
    // exists.
    if (m_dbc) {
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    }
    if (m_env)
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
}

void TestOdbcDriverCatalog::init()
{
    QCOMPARE(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &m_stmt), SQL_SUCCESS);
}

void TestOdbcDriverCatalog::cleanup()
{
    // Freeing the statement also discards any cursor a test left open, so functions that end
    // mid-result need no SQLCloseCursor.
    SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
    m_stmt = SQL_NULL_HSTMT;
}

SQLHDBC TestOdbcDriverCatalog::connect(const QString &connectionString)
{
    return driversupport::connect(m_env, connectionString);
}

void TestOdbcDriverCatalog::tables_data()
{
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("types");
    QTest::addColumn<QStringList>("expected"); // SCHEMA.NAME TYPE, in ODBC's order
    const QString all = QStringLiteral("%");
    // Each case gives schema, table and type arguments, where Null means a null pointer, and the
    // rows expected as "SCHEMA.NAME TYPE".
    QTest::newRow("one table") << "CATT" << "ITEMS" << Null << QStringList{"CATT.ITEMS TABLE"};
    // Tables come before the view, and AXB sorts before A_B because 'X' (0x58) is below '_'
    // (0x5F).
    QTest::newRow("every file of a library, tables first")
        << "CATT" << all << Null << QStringList{"CATT.AXB TABLE", "CATT.A_B TABLE", "CATT.ITEMS TABLE", "CATT.ITEMV VIEW"};
    // An unescaped underscore matches any one character, so "A_B" finds both AXB and A_B.
    QTest::newRow("underscore matches one character") << "CATT" << "A_B" << Null
                                                      << QStringList{"CATT.AXB TABLE", "CATT.A_B TABLE"};
    // The C++ text "A\\_B" is the pattern A\_B, where the escaped underscore matches only itself.
    QTest::newRow("escaped underscore") << "CATT" << "A\\_B" << Null << QStringList{"CATT.A_B TABLE"};
    QTest::newRow("schema pattern") << "CAT%" << "ITEM%" << Null
                                    << QStringList{"CATT.ITEMS TABLE", "CATT.ITEMV VIEW"};
    // A null schema puts no limit on the schema, and ITEMV is found in CATT.
    QTest::newRow("null schema") << Null << "ITEMV" << Null << QStringList{"CATT.ITEMV VIEW"};
    QTest::newRow("views only") << "CATT" << all << "'VIEW'" << QStringList{"CATT.ITEMV VIEW"};
    QTest::newRow("type list quoted") << "CATT" << "ITEM%" << "'TABLE','VIEW'"
                                      << QStringList{"CATT.ITEMS TABLE", "CATT.ITEMV VIEW"};
    // Type names may come without quotes; ALIAS matches nothing under ITEM%, so only the table is
    // left.
    QTest::newRow("type list bare") << "CATT" << "ITEM%" << "TABLE, ALIAS" << QStringList{"CATT.ITEMS TABLE"};
    // Patterns are matched as given, without folding case, so lowercase finds nothing.
    QTest::newRow("names as the catalogue holds them") << "CATT" << "items" << Null << QStringList{};
    // Unlike Null, an empty pattern is a real argument and matches no name.
    QTest::newRow("empty pattern matches nothing") << "CATT" << "" << Null << QStringList{};
    // The quotes are part of the name searched for, so the pattern widens nothing and finds
    // nothing.
    QTest::newRow("quote in a pattern is data") << "CATT" << "X' OR '1' = '1" << Null << QStringList{};
}

void TestOdbcDriverCatalog::tables()
{
    QFETCH(QString, schema);
    QFETCH(QString, table);
    QFETCH(QString, types);
    QFETCH(QStringList, expected);
    Arg s(schema), t(table), ty(types);
    // The catalog is always passed as a null pointer, since catalogNameRefused shows the driver
    // refuses a named one.
    const SQLRETURN rc = SQLTables(m_stmt, nullptr, 0, s.ptr(), s.len(), t.ptr(), t.len(), ty.ptr(), ty.len());
    QVERIFY2(rc == SQL_SUCCESS, qPrintable(diagText(SQL_HANDLE_STMT, m_stmt)));
    QCOMPARE(resultNames(m_stmt), (QStringList{"TABLE_CAT", "TABLE_SCHEM", "TABLE_NAME", "TABLE_TYPE", "REMARKS"}));
    QStringList got;
    for (const QStringList &r : fetchText(m_stmt)) {
        // TABLE_CAT is null in every row.
        QCOMPARE(r.value(0), QStringLiteral("-"));
        got << r.value(1) + u'.' + r.value(2) + u' ' + r.value(3);
        // REMARKS carries the LABEL ON text from initTestCase.
        if (r.value(2) == u"ITEMS")
            QCOMPARE(r.value(4), QStringLiteral("Items on sale"));
    }
    QCOMPARE(got, expected);
}

void TestOdbcDriverCatalog::tablesEnumerations_data()
{
    QTest::addColumn<QString>("catalog");
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("types");
    QTest::addColumn<int>("column"); // the column that carries the answer
    QTest::addColumn<QStringList>("contains");
    // A "%" catalog with empty schema and table asks for the list of catalogs, and the case
    // expects no rows at all.
    QTest::newRow("catalogs: the host has none") << "%" << "" << "" << 0 << QStringList{};
    // Asking for schemas: the list must contain CATT and ORVDEMO, and it may hold more.
    QTest::newRow("schemas") << "" << "%" << "" << 1 << QStringList{"CATT", "ORVDEMO"};
    QTest::newRow("table types") << "" << "" << "%" << 3
                                 << QStringList{"ALIAS", "MATERIALIZED QUERY TABLE", "TABLE", "VIEW"};
}

void TestOdbcDriverCatalog::tablesEnumerations()
{
    QFETCH(QString, catalog);
    QFETCH(QString, schema);
    QFETCH(QString, types);
    QFETCH(int, column);
    QFETCH(QStringList, contains);
    // e is an empty string, not Null, so the table argument is an empty, non-null pattern, as the
    // catalogue enumerations are called.
    Arg c(catalog), s(schema), e{QString()}, ty(types);
    QCOMPARE(SQLTables(m_stmt, c.ptr(), c.len(), s.ptr(), s.len(), e.ptr(), e.len(), ty.ptr(), ty.len()), SQL_SUCCESS);
    const QList<QStringList> rows = fetchText(m_stmt);
    QStringList got;
    for (const QStringList &r : rows) {
        // Only the answer column may be non-null; every other of the five columns must read "-".
        for (int i = 0; i < 5; ++i)
            QCOMPARE(r.value(i) == u"-", i != column);
        got << r.value(column);
    }
    for (const QString &want : contains)
        QVERIFY2(got.contains(want), qPrintable(got.join(u',')));
    // For schemas the count is compared with itself, so it goes unchecked, since other libraries
    // such as NEWTY also appear; for catalogs and table types the count must equal the expected
    // list exactly.
    QCOMPARE(got.size(), column == 1 ? qsizetype(got.size()) : contains.size());
    QCOMPARE(got.size() == 0, contains.isEmpty());
}

void TestOdbcDriverCatalog::catalogNameRefused()
{
    SQLCHAR catalog[] = "S1", schema[] = "CATT";
    QCOMPARE(SQLTables(m_stmt, catalog, SQL_NTS, schema, SQL_NTS, nullptr, 0, nullptr, 0), SQL_ERROR);
    // Both SQLTables and SQLColumns refuse a non-empty catalog name with HYC00.
    QCOMPARE(diagnostics(SQL_HANDLE_STMT, m_stmt).value(0).state, QByteArray("HYC00"));
    QCOMPARE(SQLColumns(m_stmt, catalog, SQL_NTS, schema, SQL_NTS, nullptr, 0, nullptr, 0), SQL_ERROR);
    QCOMPARE(diagnostics(SQL_HANDLE_STMT, m_stmt).value(0).state, QByteArray("HYC00"));
    // An empty catalog name is no catalog.
    SQLCHAR none[] = "", items[] = "ITEMS";
    // An empty catalog name is not refused, and ITEMS is found once.
    QCOMPARE(SQLTables(m_stmt, none, SQL_NTS, schema, SQL_NTS, items, SQL_NTS, nullptr, 0), SQL_SUCCESS);
    QCOMPARE(fetchText(m_stmt).size(), qsizetype(1));
}

void TestOdbcDriverCatalog::columns_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    // NAME DATA_TYPE TYPE_NAME COLUMN_SIZE BUFFER_LENGTH DECIMAL_DIGITS RADIX NULLABLE SQL_DATA_TYPE SUB
    // CHAR_OCTET_LENGTH ORDINAL IS_NULLABLE, in ordinal order
    QTest::addColumn<QStringList>("expected");
    // ID is NOT NULL, so NULLABLE is 0 and IS_NULLABLE is NO; its INTEGER size is 10 with radix
    // 10.
    const QString id = QStringLiteral("ID 4 INTEGER 10 4 0 10 0 4 - - 1 NO");
    const QString name = QStringLiteral("NAME 1 CHAR 10 10 - - 1 1 - 10 2 YES");
    // DECIMAL(9, 2) gives COLUMN_SIZE 9, BUFFER_LENGTH 11 (9 + 2), DECIMAL_DIGITS 2 and radix 10.
    const QString price = QStringLiteral("PRICE 3 DECIMAL 9 11 2 10 1 3 - - 3 YES");
    // TIMESTAMP reports DATA_TYPE 93, while SQL_DATA_TYPE 9 with SQL_DATETIME_SUB 3 is the verbose
    // form; size 26 with 6 fractional digits.
    const QString ts = QStringLiteral("TS 93 TIMESTAMP 26 16 6 - 1 9 3 - 4 YES");
    // DOUBLE has size 15 in radix 2 and no decimal digits.
    const QString f = QStringLiteral("F 8 DOUBLE 15 8 - 2 1 8 - - 5 YES");
    QTest::newRow("every column") << "ITEMS" << "%" << QStringList{id, name, price, ts, f};
    QTest::newRow("null column pattern") << "ITEMS" << Null << QStringList{id, name, price, ts, f};
    QTest::newRow("prefix") << "ITEMS" << "P%" << QStringList{price};
    // "T_" needs exactly two characters starting with T, so only TS matches.
    QTest::newRow("underscore") << "ITEMS" << "T_" << QStringList{ts};
    QTest::newRow("one column") << "ITEMS" << "NAME" << QStringList{name};
    // The escape keeps AXB out, leaving only the nullable K of A_B.
    QTest::newRow("escaped table name") << "A\\_B" << "%" << QStringList{"K 4 INTEGER 10 4 0 10 1 4 - - 1 YES"};
    QTest::newRow("no such column") << "ITEMS" << "NOPE" << QStringList{};
    QTest::newRow("quote in a pattern is data") << "ITEMS" << "X' OR '1' = '1" << QStringList{};
}

void TestOdbcDriverCatalog::columns()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QStringList, expected);
    Arg s(QStringLiteral("CATT")), t(table), c(column);
    const SQLRETURN rc = SQLColumns(m_stmt, nullptr, 0, s.ptr(), s.len(), t.ptr(), t.len(), c.ptr(), c.len());
    QVERIFY2(rc == SQL_SUCCESS, qPrintable(diagText(SQL_HANDLE_STMT, m_stmt)));
    QCOMPARE(resultNames(m_stmt),
             (QStringList{"TABLE_CAT", "TABLE_SCHEM", "TABLE_NAME", "COLUMN_NAME", "DATA_TYPE", "TYPE_NAME",
                          "COLUMN_SIZE", "BUFFER_LENGTH", "DECIMAL_DIGITS", "NUM_PREC_RADIX", "NULLABLE", "REMARKS",
                          "COLUMN_DEF", "SQL_DATA_TYPE", "SQL_DATETIME_SUB", "CHAR_OCTET_LENGTH", "ORDINAL_POSITION",
                          "IS_NULLABLE"}));
    QStringList got;
    for (const QStringList &r : fetchText(m_stmt)) {
        QCOMPARE(r.value(1), QStringLiteral("CATT"));
        QStringList picked;
        // These indices pick the 13 fields listed above, skipping the catalog, schema and table
        // columns, REMARKS (11) and COLUMN_DEF (12).
        for (int i : {3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15, 16, 17})
            picked << r.value(i);
        got << picked.join(u' ');
    }
    QCOMPARE(got, expected);
}

// SQLColumns and the description of a query over the same file agree on every column.
void TestOdbcDriverCatalog::columnsMatchResultDescription()
{
    QByteArray sql = "SELECT * FROM CATT.ITEMS";
    QCOMPARE(SQLExecDirect(m_stmt, reinterpret_cast<SQLCHAR *>(sql.data()), SQL_NTS), SQL_SUCCESS);
    const QList<Described> described = describeAll(m_stmt);
    QCOMPARE(described.size(), qsizetype(5));
    // The cursor of the query must be closed before the same statement runs a catalogue call.
    QCOMPARE(SQLCloseCursor(m_stmt), SQL_SUCCESS);
    SQLCHAR schema[] = "CATT", table[] = "ITEMS";
    QCOMPARE(SQLColumns(m_stmt, nullptr, 0, schema, SQL_NTS, table, SQL_NTS, nullptr, 0), SQL_SUCCESS);
    const QList<QStringList> rows = fetchText(m_stmt);
    QCOMPARE(rows.size(), described.size());
    // Rows and descriptions are paired by position, which holds only because SQLColumns returns
    // columns in ordinal order, as the query's SELECT * does.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QStringList &r = rows.at(i);
        const Described &d = described.at(i);
        QCOMPARE(r.value(3), d.name);
        QCOMPARE(r.value(4).toInt(), int(d.type));
        QCOMPARE(r.value(5), d.typeName);
        QCOMPARE(r.value(6).toULongLong(), quint64(d.size));
        QCOMPARE(r.value(10).toInt(), int(d.nullable));
    }
}

void TestOdbcDriverCatalog::catalogueUnderSystemNaming()
{
    // A second connection with its own statement, so the shared m_dbc keeps the CATSQL data
    // source.
    SQLHDBC dbc = connect(QStringLiteral("DSN=CATSYS"));
    QVERIFY(dbc);
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    QCOMPARE(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt), SQL_SUCCESS);
    SQLCHAR schema[] = "CATT", table[] = "ITEMS";
    QCOMPARE(SQLTables(stmt, nullptr, 0, schema, SQL_NTS, table, SQL_NTS, nullptr, 0), SQL_SUCCESS);
    QCOMPARE(fetchText(stmt).size(), qsizetype(1));
    // The cursor is closed before the statement is reused for SQLColumns.
    QCOMPARE(SQLCloseCursor(stmt), SQL_SUCCESS);
    QCOMPARE(SQLColumns(stmt, nullptr, 0, schema, SQL_NTS, table, SQL_NTS, nullptr, 0), SQL_SUCCESS);
    QCOMPARE(fetchText(stmt).size(), qsizetype(5));
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
}

// isql's "help" lists tables through SQLTables, "help TABLE" columns through SQLColumns.
void TestOdbcDriverCatalog::isqlHelpListsTables()
{
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql"));
    if (isql.isEmpty())
        QSKIP("isql (Debian package unixodbc) is not installed");
    QProcess p;
    // -b runs isql in batch mode reading commands from stdin, and -v makes it print diagnostics.
    p.start(isql, {QStringLiteral("-b"), QStringLiteral("-v"), QStringLiteral("CATSQL")});
    QVERIFY(p.waitForStarted());
    p.write("help\nhelp ITEMS\n");
    // Closing stdin ends the isql session after the two commands, so waitForFinished can return.
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(120000));
    // Both output streams are searched together, so it does not matter where isql writes the
    // listing.
    const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    QCOMPARE(p.exitCode(), 0);
    // CUSTMAST is not created by this test; it comes from the data directory, as ORVDEMO in the
    // schema case does.
    QVERIFY2(out.contains(QStringLiteral("ITEMV")) && out.contains(QStringLiteral("CUSTMAST")), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("PRICE")) && out.contains(QStringLiteral("DECIMAL")), qPrintable(out));
}

void TestOdbcDriverCatalog::describeBeforeExecute_data()
{
    QTest::addColumn<QString>("sql");
    // When bound is empty the statement has no marker and nothing is bound.
    QTest::addColumn<QString>("bound"); // a value for the one marker, or empty
    QTest::newRow("columns of a file") << "SELECT ID, NAME, PRICE, TS, F FROM CATT.ITEMS" << QString();
    QTest::newRow("with a parameter marker") << "SELECT NAME, PRICE FROM CATT.ITEMS WHERE ID > ?" << "0";
    QTest::newRow("through a view") << "SELECT * FROM CATT.ITEMV WHERE NAME = ?" << "X";
    QTest::newRow("demo file") << "SELECT CMCUST, CMNAME, CMCRLIM FROM ORVDEMO.CUSTMAST" << QString();
}

// What a client learns between prepare and execute is what it gets after execute.
void TestOdbcDriverCatalog::describeBeforeExecute()
{
    QFETCH(QString, sql);
    QFETCH(QString, bound);
    QByteArray text = sql.toUtf8();
    // Only prepared here; describeAll then has to work before any execution.
    QCOMPARE(SQLPrepare(m_stmt, reinterpret_cast<SQLCHAR *>(text.data()), SQL_NTS), SQL_SUCCESS);
    const QList<Described> before = describeAll(m_stmt);
    QVERIFY(!before.isEmpty());
    SQLLEN count = 0;
    // Column 0 with SQL_DESC_COUNT returns the number of result columns through the numeric
    // pointer, which must match what SQLDescribeCol walked.
    QCOMPARE(SQLColAttribute(m_stmt, 0, SQL_DESC_COUNT, nullptr, 0, nullptr, &count), SQL_SUCCESS);
    QCOMPARE(count, SQLLEN(before.size()));
    QByteArray value = bound.toUtf8();
    // SQL_NTS tells the driver the bound value ends at its terminator.
    SQLLEN len = SQL_NTS;
    if (!bound.isEmpty())
        QCOMPARE(SQLBindParameter(m_stmt, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0, value.data(), 0, &len),
                 SQL_SUCCESS);
    QVERIFY2(SQLExecute(m_stmt) == SQL_SUCCESS, qPrintable(diagText(SQL_HANDLE_STMT, m_stmt)));
    // The whole description after execute must equal the one from before, field by field.
    QCOMPARE(before, describeAll(m_stmt));
}

void TestOdbcDriverCatalog::describeBeforeExecuteOfNonQuery()
{
    QByteArray text = "INSERT INTO CATT.ITEMS (ID) VALUES (?)";
    QCOMPARE(SQLPrepare(m_stmt, reinterpret_cast<SQLCHAR *>(text.data()), SQL_NTS), SQL_SUCCESS);
    SQLSMALLINT count = -1;
    QCOMPARE(SQLNumResultCols(m_stmt, &count), SQL_SUCCESS);
    // A prepared INSERT has no result columns.
    QCOMPARE(count, SQLSMALLINT(0));
    SQLCHAR name[32] = {};
    // Describing column 1 when there are none fails with 07009.
    QCOMPARE(SQLDescribeCol(m_stmt, 1, name, sizeof name, nullptr, nullptr, nullptr, nullptr, nullptr), SQL_ERROR);
    QCOMPARE(diagnostics(SQL_HANDLE_STMT, m_stmt).value(0).state, QByteArray("07009"));
    // Nothing ran.
    QCOMPARE(testsupport::value(*m_host, QStringLiteral("SELECT COUNT(*) FROM CATT.ITEMS")).toLongLong(), 0);
}

// The slots defined below still belong to the class declared above; the moc include is needed
// because Q_OBJECT sits in this .cpp file.
QTEST_GUILESS_MAIN(TestOdbcDriverCatalog)
#include "tst_odbcdrivercatalog.moc"

// The newer types are described with their own SQL types (as IBM i Access reports them), and
// SQLColumns agrees with the description of a query.
void TestOdbcDriverCatalog::newerTypes_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("sqlType");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("typeName");
    QTest::newRow("graphic") << "G" << int(SQL_WCHAR) << 3 << "GRAPHIC";
    QTest::newRow("vargraphic") << "VG" << int(SQL_WVARCHAR) << 5 << "VARGRAPHIC";
    QTest::newRow("dbclob") << "DC" << int(SQL_WLONGVARCHAR) << 100 << "DBCLOB";
    QTest::newRow("clob") << "CL" << int(SQL_LONGVARCHAR) << 100 << "CLOB";
    QTest::newRow("binary") << "B" << int(SQL_BINARY) << 4 << "BINARY";
    QTest::newRow("varbinary") << "VB" << int(SQL_VARBINARY) << 8 << "VARBINARY";
    QTest::newRow("blob") << "BL" << int(SQL_LONGVARBINARY) << 50 << "BLOB";
    QTest::newRow("boolean") << "BO" << int(SQL_BIT) << 1 << "BOOLEAN";
    // DECFLOAT is reported as VARCHAR with a size of 23 for 16 digits and 42 for 34, with type
    // name DECFLOAT.
    QTest::newRow("decfloat(16)") << "DF" << int(SQL_VARCHAR) << 23 << "DECFLOAT";
    QTest::newRow("decfloat(34)") << "DQ" << int(SQL_VARCHAR) << 42 << "DECFLOAT";
}

void TestOdbcDriverCatalog::newerTypes()
{
    QFETCH(QString, column);
    QFETCH(int, sqlType);
    QFETCH(int, size);
    QFETCH(QString, typeName);
    // The column name is spliced into the query, which is fine here because it is always one of
    // the fixed one- or two-letter names above.
    QByteArray sql = "SELECT " + column.toLatin1() + " FROM NEWTY.NEWT";
    QVERIFY2(SQLExecDirect(m_stmt, reinterpret_cast<SQLCHAR *>(sql.data()), SQL_NTS) == SQL_SUCCESS,
             qPrintable(diagText(SQL_HANDLE_STMT, m_stmt)));
    const QList<Described> described = describeAll(m_stmt);
    QCOMPARE(described.size(), qsizetype(1));
    QCOMPARE(int(described[0].type), sqlType);
    QCOMPARE(int(described[0].size), size);
    QCOMPARE(described[0].typeName, typeName);
    // The cursor is closed before SQLColumns reuses the statement.
    QCOMPARE(SQLCloseCursor(m_stmt), SQL_SUCCESS);
    Arg schema(QStringLiteral("NEWTY")), table(QStringLiteral("NEWT")), name(column);
    // The column name contains no wildcard, so "B" matches only B and not BL or BO, which the
    // one-row check depends on.
    QCOMPARE(SQLColumns(m_stmt, nullptr, 0, schema.ptr(), schema.len(), table.ptr(), table.len(), name.ptr(),
                        name.len()),
             SQL_SUCCESS);
    const QList<QStringList> rows = fetchText(m_stmt);
    QCOMPARE(rows.size(), qsizetype(1));
    QCOMPARE(rows[0].value(4).toInt(), sqlType);
    QCOMPARE(rows[0].value(5), typeName);
    QCOMPARE(rows[0].value(6).toInt(), size);
}

// Values of the newer types in the C types a client asks for: bytes as bytes (or their hex
// digits as text), a boolean as a bit, wide text as UTF-16.
void TestOdbcDriverCatalog::newerTypeValues_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("cType");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("binary as bytes") << "B" << int(SQL_C_BINARY) << QByteArray::fromHex("0102FF00");
    QTest::newRow("binary by default") << "B" << int(SQL_C_DEFAULT) << QByteArray::fromHex("0102FF00");
    // As text, binary comes back as uppercase hex digits, two per byte: four bytes give
    // "0102FF00".
    QTest::newRow("binary as text") << "B" << int(SQL_C_CHAR) << QByteArray("0102FF00");
    QTest::newRow("varbinary") << "VB" << int(SQL_C_BINARY) << QByteArray::fromHex("CAFE");
    QTest::newRow("blob") << "BL" << int(SQL_C_BINARY) << QByteArray::fromHex("00FF");
    QTest::newRow("boolean as a bit") << "BO" << int(SQL_C_BIT) << QByteArray(1, '\1');
    QTest::newRow("boolean by default") << "BO" << int(SQL_C_DEFAULT) << QByteArray(1, '\1');
    QTest::newRow("boolean as text") << "BO" << int(SQL_C_CHAR) << QByteArray("1");
    // VARGRAPHIC 'xyz' as SQL_C_WCHAR is six bytes of UTF-16 with the low byte first.
    QTest::newRow("graphic as wide text") << "VG" << int(SQL_C_WCHAR) << QByteArray("x\0y\0z\0", 6);
    QTest::newRow("decfloat as text") << "DF" << int(SQL_C_CHAR) << QByteArray("1.5");
}

void TestOdbcDriverCatalog::newerTypeValues()
{
    QFETCH(QString, column);
    QFETCH(int, cType);
    QFETCH(QByteArray, expected);
    QByteArray sql = "SELECT " + column.toLatin1() + " FROM NEWTY.NEWT";
    QVERIFY2(SQLExecDirect(m_stmt, reinterpret_cast<SQLCHAR *>(sql.data()), SQL_NTS) == SQL_SUCCESS,
             qPrintable(diagText(SQL_HANDLE_STMT, m_stmt)));
    QCOMPARE(SQLFetch(m_stmt), SQL_SUCCESS);
    char buf[64] = {};
    SQLLEN ind = 0;
    const SQLRETURN rc = SQLGetData(m_stmt, 1, SQLSMALLINT(cType), buf, sizeof buf, &ind);
    QVERIFY2(rc == SQL_SUCCESS, qPrintable(diagText(SQL_HANDLE_STMT, m_stmt)));
    // ind holds the byte length of the value without any terminator, so only those bytes are
    // compared, e.g. 3 for "1.5".
    QCOMPARE(QByteArray(buf, int(ind)), expected);
}

void TestOdbcDriverCatalog::typeInfo_data()
{
    QTest::addColumn<int>("dataType");
    // Each expected row is "TYPE_NAME DATA_TYPE COLUMN_SIZE" for the SQL type asked for.
    QTest::addColumn<QStringList>("expected"); // TYPE_NAME DATA_TYPE COLUMN_SIZE
    QTest::newRow("bit") << int(SQL_BIT) << QStringList{"BOOLEAN -7 1"};
    QTest::newRow("binary") << int(SQL_BINARY) << QStringList{"BINARY -2 32765"};
    // ROWID is also listed under SQL_VARBINARY, after VARBINARY.
    QTest::newRow("varbinary: ROWID too") << int(SQL_VARBINARY) << QStringList{"VARBINARY -3 32739", "ROWID -3 40"};
    QTest::newRow("wide text") << int(SQL_WCHAR) << QStringList{"GRAPHIC -8 16382"};
    // DECFLOAT is listed under SQL_VARCHAR, and its size 42 matches the DECFLOAT(34) column in
    // newerTypes.
    QTest::newRow("decfloat is text") << int(SQL_VARCHAR) << QStringList{"VARCHAR 12 32739", "DECFLOAT 12 42"};
    // Asking for the ODBC 2 code SQL_DATE gets a row reporting the ODBC 3 type 91, because the
    // environment was set to ODBC 3.
    QTest::newRow("ODBC 2 date") << int(SQL_DATE) << QStringList{"DATE 91 10"};
    // A type the host lacks gives an empty result, not an error.
    QTest::newRow("no such type") << int(SQL_GUID) << QStringList{};
}

void TestOdbcDriverCatalog::typeInfo()
{
    QFETCH(int, dataType);
    QFETCH(QStringList, expected);
    QVERIFY2(SQLGetTypeInfo(m_stmt, SQLSMALLINT(dataType)) == SQL_SUCCESS,
             qPrintable(diagText(SQL_HANDLE_STMT, m_stmt)));
    // The type-info result has 19 columns whatever type is asked for.
    QCOMPARE(resultNames(m_stmt).size(), qsizetype(19));
    QStringList got;
    for (const QStringList &r : fetchText(m_stmt))
        got << r.mid(0, 3).join(u' ');
    QCOMPARE(got, expected);
    // The cursor is closed so the same statement can ask again for all types.
    QCOMPARE(SQLCloseCursor(m_stmt), SQL_SUCCESS);
    // Every type the host has comes back for SQL_ALL_TYPES, in DATA_TYPE order.
    QCOMPARE(SQLGetTypeInfo(m_stmt, SQL_ALL_TYPES), SQL_SUCCESS);
    const QList<QStringList> all = fetchText(m_stmt);
    // SQL_ALL_TYPES returns 22 rows.
    QCOMPARE(all.size(), qsizetype(22));
    // The order is non-decreasing rather than strict, since VARCHAR and DECFLOAT both have
    // DATA_TYPE 12.
    for (qsizetype i = 1; i < all.size(); ++i)
        QVERIFY(all[i - 1].value(1).toInt() <= all[i].value(1).toInt());
}
