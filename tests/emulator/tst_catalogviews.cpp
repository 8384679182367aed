// The embedded host's catalogue views (QSYS2.SYSTABLES, SYSCOLUMNS, SYSINDEXES, SYSCST ...)
// over a small library: an SQL table with keys, a physical file of DDS fields, a file with a
// long SQL name and aliased fields, generated columns, an index, a keyed logical file, an
// alias, a view, constraints and a QTEMP table, each compared with the rows IBM i shows.
#include "emulator/catalog.h"
#include "emulator/hoststore.h"
#include "emulator/job.h"
#include "emulator/sqlite.h"
#include "testsupport.h"

using testsupport::errorId;
using testsupport::rows;

namespace {

// Every object that initTestCase makes lives in this library, and every data row of views_data
// selects on it.
const QString Lib = QStringLiteral("CVLIB");

emu::FieldDef field(const QString &name, const QString &type, int length, int scale = 0, bool nullable = true)
{
    // Only name, type, length, scale and nullability are set here; callers set alias, generation,
    // defaults, comments and CCSID on the result as needed.
    emu::FieldDef f;
    f.name = name;
    f.sqlType = type;
    f.length = length;
    f.scale = scale;
    f.nullable = nullable;
    return f;
}

// Rows as text: cells joined by ',', rows by ';', NULL for the null value.
QString describe(const QList<db::Row> &result)
{
    // Example: the rows (1, null) and (2, "a") give "1,NULL;2,a". views() splits this text back on
    // ';' and ',' to compare it cell by cell.
    QStringList out;
    for (const db::Row &row : result) {
        QStringList cells;
        for (const QVariant &v : row)
            cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        out << cells.join(u',');
    }
    return out.join(u';');
}

} // namespace

class TstCatalogViews : public QObject {
    Q_OBJECT

private:
    // One data directory serves the whole test, so what initTestCase creates stays visible to
    // every slot.
    testsupport::DataDir m_dir;
    // m_sys is the connection query() uses when systemNaming is set; views() passes it each
    // statement with slash qualifiers.
    std::unique_ptr<emu::EmuConnection> m_sql, m_sys;
    std::unique_ptr<emu::Job> m_job; // writes catalogue rows the SQL of today cannot make

    // Reads m_job, so it can only be used once initTestCase has made the job.
    emu::Catalog &cat() { return m_job->catalog(); }

    void exec(const QString &statement)
    {
        // A database error records a failure that names the statement and the error text.
        try {
            m_sql->executeDirect(statement);
        } catch (const db::DatabaseError &e) {
            QFAIL(qPrintable(statement + QStringLiteral(": ") + e.text()));
        }
    }

    QString query(const QString &select, bool systemNaming = false)
    {
        try {
            // A failed query returns "error:" followed by the message id, so the two namings can
            // be compared even when both fail.
            return describe(rows(systemNaming ? *m_sys : *m_sql, select));
        } catch (const db::DatabaseError &e) {
            return QStringLiteral("error:") + e.messageId();
        }
    }

    void addConstraint(const QString &name, const QString &file, const QString &type, const QString &cols,
                       const QString &refFile = {}, const QString &refCols = {}, const QString &deleteRule = {},
                       const QString &check = {})
    {
        // Writes straight into the store's cat_cst table. Empty optional arguments are stored as
        // NULL, and reflib is set to Lib only when refFile is given. cols is a comma list, as the
        // store keeps it.
        emu::execBound(cat().db(),
                       QStringLiteral("INSERT INTO main.cat_cst(lib, name, file, type, cols, reflib, reffile, refcols,"
                                      " delrule, chk) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       Lib, name, file, type, cols, refFile.isEmpty() ? QVariant() : QVariant(Lib),
                       refFile.isEmpty() ? QVariant() : QVariant(refFile), refCols.isEmpty() ? QVariant() : refCols,
                       deleteRule.isEmpty() ? QVariant() : deleteRule, check.isEmpty() ? QVariant() : check);
    }

private slots:
    void initTestCase()
    {
        // The job opens the demo system's store in m_dir; the catalogue rows it writes below must
        // show up in the views read through the two connections, as views_data expects.
        m_sql = testsupport::connectEmbedded(m_dir.path());
        m_sys = testsupport::connectEmbedded(m_dir.path(), true);
        m_job = std::make_unique<emu::Job>(emu::HostStore::storePath(m_dir.path(), emu::HostStore::DemoSystem),
                                           emu::HostStore::DemoSystem, emu::HostStore::DefaultUser);
        // The SQL objects come first: the table, then the alias and the view over it.
        exec(QStringLiteral("CREATE SCHEMA CVLIB"));
        // The STORAGE values the "sql columns" row expects, 4, 5, 5, 42 and 10, add up to the row
        // length of 66 that the "tables" row gives ORDERS.
        exec(QStringLiteral("CREATE TABLE CVLIB.ORDERS (ID INTEGER NOT NULL PRIMARY KEY, CODE CHAR(5) NOT NULL"
                            " UNIQUE, AMOUNT DECIMAL(9, 2) NOT NULL WITH DEFAULT, NOTE VARCHAR(40) DEFAULT 'none',"
                            " PLACED DATE)"));
        exec(QStringLiteral("CREATE ALIAS CVLIB.ORDALIAS FOR CVLIB.ORDERS"));
        // BIGORD selects ID and AMOUNT, so SYSTABLES gives it 2 columns and a row length of 9, the
        // STORAGE 4 plus 5 those columns have in ORDERS.
        exec(QStringLiteral("CREATE VIEW CVLIB.BIGORD AS SELECT ID, AMOUNT FROM CVLIB.ORDERS WHERE AMOUNT > 100"));

        // A physical file as DDS makes it: numeric fields keep the job's CCSID in the store.
        emu::FileSpec pf;
        pf.library = Lib;
        pf.name = QStringLiteral("CUSTPF");
        pf.kind = emu::FileKind::Physical;
        pf.text = QStringLiteral("Customers");
        pf.fields = {field(QStringLiteral("CUSNO"), QStringLiteral("NUMERIC"), 7, 0, false),
                     field(QStringLiteral("CUSNAM"), QStringLiteral("CHAR"), 30, 0, false),
                     field(QStringLiteral("CUSBAL"), QStringLiteral("DECIMAL"), 11, 2, false)};
        // CUSNAM gets the long name CUSTOMER_NAME, which the "dds columns" row expects as
        // COLUMN_NAME, with CUSNAM as SYSTEM_COLUMN_NAME.
        pf.fields[1].alias = QStringLiteral("CUSTOMER_NAME");
        // The flag in each key pair marks a descending key: false gives 'A' in QADBKFLD.DBKORD and
        // true gives 'D', as the "key fields" row shows.
        pf.keys = {{QStringLiteral("CUSNO"), false}};
        pf.uniqueKeys = true;
        cat().createFile(pf);

        // A keyed logical file over it.
        emu::FileSpec lf = pf;
        lf.name = QStringLiteral("CUSTLF");
        lf.text = QStringLiteral("Customers by name");
        // Two keys, CUSNAM ascending then CUSNO descending, with duplicates allowed: QADBKATR
        // shows 2 and N for this file.
        lf.keys = {{QStringLiteral("CUSNAM"), false}, {QStringLiteral("CUSNO"), true}};
        lf.uniqueKeys = false;
        cat().createLogicalFile(lf, Lib, QStringLiteral("CUSTPF"), {});

        // An SQL table with a long name, aliased columns, generated columns and the newer types.
        emu::FileSpec hist;
        hist.library = Lib;
        hist.name = QStringLiteral("ORDHI00001");
        // The file is ORDHI00001 to the system and ORDER_HISTORY to SQL; the views show both
        // names.
        hist.sqlName = QStringLiteral("ORDER_HISTORY");
        hist.longComment = QStringLiteral("Every order ever placed");
        emu::FieldDef number = field(QStringLiteral("ORDNO"), QStringLiteral("INTEGER"), 0, 0, false);
        number.alias = QStringLiteral("ORDER_NUMBER");
        number.generated = QStringLiteral("IDENTITY ALWAYS");
        // SYSCOLUMNS is expected to show start 100, increment 5, cache 50, minimum 100 and maximum
        // 2147483647, the largest INTEGER.
        number.generatedOptions = QStringLiteral("START WITH 100 INCREMENT BY 5 CACHE 50");
        number.longComment = QStringLiteral("Assigned by the system");
        emu::FieldDef line = field(QStringLiteral("LINENO"), QStringLiteral("BIGINT"), 0, 0, false);
        line.generated = QStringLiteral("IDENTITY BY DEFAULT");
        line.generatedOptions = QStringLiteral("INCREMENT BY -2 NO CYCLE NO CACHE ORDER"); // counts down from -1
        emu::FieldDef changed = field(QStringLiteral("CHANGED"), QStringLiteral("TIMESTAMP"), 0, 0, false);
        changed.generated = QStringLiteral("ROW CHANGE TIMESTAMP ALWAYS");
        emu::FieldDef memo = field(QStringLiteral("MEMO"), QStringLiteral("VARCHAR"), 100);
        memo.hasDefault = true; // nullable without DEFAULT: its default is the null value
        emu::FieldDef name = field(QStringLiteral("NAMEG"), QStringLiteral("GRAPHIC"), 10);
        name.ccsid = 13488;
        emu::FieldDef vname = field(QStringLiteral("NAMEVG"), QStringLiteral("VARGRAPHIC"), 20);
        vname.ccsid = 1200;
        emu::FieldDef hash = field(QStringLiteral("HASH"), QStringLiteral("VARBINARY"), 16);
        emu::FieldDef rate = field(QStringLiteral("RATE"), QStringLiteral("DECFLOAT"), 34);
        emu::FieldDef flag = field(QStringLiteral("FLAG"), QStringLiteral("BOOLEAN"), 0);
        emu::FieldDef row = field(QStringLiteral("RID"), QStringLiteral("ROWID"), 40, 0, false);
        emu::FieldDef status = field(QStringLiteral("STATUS"), QStringLiteral("CHAR"), 1, 0, false);
        status.hasDefault = true;
        status.defaultSql = QStringLiteral("'O'");
        // Eleven fields, the COLUMN_COUNT that the "tables" row gives ORDER_HISTORY; STATUS is the
        // eleventh.
        hist.fields = {number, line, changed, memo, name, vname, hash, rate, flag, row, status};
        // Clears the CCSID on every field except VARCHAR, GRAPHIC, VARGRAPHIC, TIMESTAMP and CHAR.
        // The "newer types" row still expects 65535 for HASH and RID, so that value does not come
        // from the field itself.
        for (emu::FieldDef &f : hist.fields)
            if (f.sqlType != u"VARCHAR" && f.sqlType != u"GRAPHIC" && f.sqlType != u"VARGRAPHIC"
                && f.sqlType != u"TIMESTAMP" && f.sqlType != u"CHAR")
                f.ccsid = 0;
        hist.addMember = false; // only its description matters here
        cat().createFile(hist);

        // An SQL index over it: a keyed logical file of its own kind, with a condition.
        emu::FileSpec ix;
        ix.library = Lib;
        ix.name = QStringLiteral("ORDHI00002");
        ix.sqlName = QStringLiteral("ORDER_HISTORY_OPEN");
        // Being an index keeps it out of SYSTABLES and SYSCOLUMNS, but SYSFILES lists it as a
        // LOGICAL file of SQL type INDEX.
        ix.kind = emu::FileKind::Index;
        ix.fields = {number, status};
        // STATUS ascending, then ORDNO descending: SYSKEYS shows the ORDNO key under its long name
        // ORDER_NUMBER, with ordering D.
        ix.keys = {{QStringLiteral("STATUS"), false}, {QStringLiteral("ORDNO"), true}};
        ix.uniqueKeys = true;
        ix.addMember = false;
        cat().createFile(ix);
        // The base file and the search condition are written straight into cat_file; SYSINDEXES
        // reads them back as TABLE_NAME ORDER_HISTORY and SEARCH_CONDITION STATUS = 'O'.
        emu::execBound(cat().db(),
                       QStringLiteral("UPDATE main.cat_file SET blib = ?, bfile = ?, cond = ? WHERE lib = ? AND name = ?"),
                       Lib, hist.name, QStringLiteral("STATUS = 'O'"), Lib, ix.name);

        // Constraints as the store keeps them.
        addConstraint(QStringLiteral("ORDERS_PK"), QStringLiteral("ORDERS"), QStringLiteral("P"), QStringLiteral("ID"));
        // Two key columns give CONSTRAINT_KEYS 2. In SYSKEYCST, CODE and ID take ordinal places 1
        // and 2 but column positions 2 and 1, which are their places in ORDERS.
        addConstraint(QStringLiteral("ORDERS_CODE"), QStringLiteral("ORDERS"), QStringLiteral("U"),
                      QStringLiteral("CODE,ID"));
        addConstraint(QStringLiteral("HIST_ORDER"), hist.name, QStringLiteral("F"), QStringLiteral("LINENO"),
                      QStringLiteral("ORDERS"), QStringLiteral("ID"), QStringLiteral("CASCADE"));
        // The reference columns "CODE, ID" hold a space that ORDERS_CODE's "CODE,ID" lacks, yet
        // SYSREFCST is expected to match HIST_CODE to ORDERS_CODE; HIST_ORDER's ID matches
        // ORDERS_PK.
        addConstraint(QStringLiteral("HIST_CODE"), hist.name, QStringLiteral("F"), QStringLiteral("ORDNO,LINENO"),
                      QStringLiteral("ORDERS"), QStringLiteral("CODE, ID"));
        // A check has no key columns, so CONSTRAINT_KEYS is 0, and the clause shows in SYSCHKCST.
        addConstraint(QStringLiteral("HIST_STATUS"), hist.name, QStringLiteral("C"), QString(), QString(), QString(),
                      QString(), QStringLiteral("STATUS IN ('O', 'C')"));
    }

    void views_data()
    {
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("expected");
        // Each row pairs a SELECT with its expected text in describe()'s form; a '-' cell matches
        // any value.
        auto row = [](const char *name, const char *select, const char *expected) {
            QTest::newRow(name) << QString::fromUtf8(select) << QString::fromUtf8(expected);
        };
        // SYSTABLES: table types, long names, comments; SQL indexes are not tables.
        row("tables",
            "SELECT TABLE_NAME, SYSTEM_TABLE_NAME, TABLE_TYPE, FILE_TYPE, COLUMN_COUNT, ROW_LENGTH, LONG_COMMENT"
            " FROM QSYS2.SYSTABLES WHERE TABLE_SCHEMA = 'CVLIB' ORDER BY SYSTEM_TABLE_NAME",
            "BIGORD,BIGORD,V,D,2,9,NULL;CUSTLF,CUSTLF,L,D,3,43,NULL;CUSTPF,CUSTPF,P,D,3,43,NULL;"
            "ORDALIAS,ORDALIAS,A,D,0,0,NULL;ORDERS,ORDERS,T,D,5,66,NULL;"
            "ORDER_HISTORY,ORDHI00001,T,D,11,-,Every order ever placed");
        // An alias has no columns of its own but names its base table, so SYSTABLES lists ORDALIAS
        // with 0 columns and length 0, and this row gives ORDERS as its base.
        row("alias base", "SELECT BASE_TABLE_SCHEMA, BASE_TABLE_NAME FROM QSYS2.SYSTABLES WHERE TABLE_NAME = 'ORDALIAS'",
            "CVLIB,ORDERS");
        // SYSCOLUMNS of an SQL table: numbers have no CCSID, strings have their lengths. ('-': the
        // default of a nullable column without DEFAULT, which CREATE TABLE is to record.)
        row("sql columns",
            "SELECT COLUMN_NAME, DATA_TYPE, LENGTH, NUMERIC_SCALE, NUMERIC_PRECISION, STORAGE, CCSID,"
            " CHARACTER_MAXIMUM_LENGTH, CHARACTER_OCTET_LENGTH, IS_NULLABLE, COLUMN_DEFAULT FROM QSYS2.SYSCOLUMNS"
            " WHERE TABLE_SCHEMA = 'CVLIB' AND TABLE_NAME = 'ORDERS' ORDER BY ORDINAL_POSITION",
            "ID,INTEGER,4,0,9,4,NULL,NULL,NULL,N,NULL;CODE,CHAR,5,NULL,NULL,5,37,5,5,N,NULL;"
            "AMOUNT,DECIMAL,9,2,9,5,NULL,NULL,NULL,N,0;NOTE,VARCHAR,40,NULL,NULL,42,37,40,40,Y,'none';"
            "PLACED,DATE,4,NULL,NULL,10,37,NULL,NULL,Y,-");
        // DDS numeric fields have no CCSID either; ALIAS is the SQL column name.
        row("dds columns",
            "SELECT COLUMN_NAME, SYSTEM_COLUMN_NAME, DATA_TYPE, LENGTH, NUMERIC_SCALE, CCSID FROM QSYS2.SYSCOLUMNS"
            " WHERE TABLE_SCHEMA = 'CVLIB' AND TABLE_NAME = 'CUSTPF' ORDER BY ORDINAL_POSITION",
            "CUSNO,CUSNO,NUMERIC,7,0,NULL;CUSTOMER_NAME,CUSNAM,CHAR,30,NULL,37;CUSBAL,CUSBAL,DECIMAL,11,2,NULL");
        // Long names: both names, the comments, the generated columns.
        row("long names",
            "SELECT COLUMN_NAME, SYSTEM_COLUMN_NAME, TABLE_NAME, SYSTEM_TABLE_NAME, LONG_COMMENT"
            " FROM QSYS2.SYSCOLUMNS WHERE SYSTEM_TABLE_SCHEMA = 'CVLIB' AND SYSTEM_TABLE_NAME = 'ORDHI00001'"
            " AND ORDINAL_POSITION = 1",
            "ORDER_NUMBER,ORDNO,ORDER_HISTORY,ORDHI00001,Assigned by the system");
        // The LINENO options are expected as start -1, increment -2, the smallest BIGINT as
        // minimum, -1 as maximum, cache 0 and IDENTITY_ORDER YES; HAS_DEFAULT shows a different
        // letter for each kind of column.
        row("generated columns",
            "SELECT COLUMN_NAME, HAS_DEFAULT, IS_IDENTITY, IDENTITY_GENERATION, IDENTITY_START, IDENTITY_INCREMENT,"
            " IDENTITY_MINIMUM, IDENTITY_MAXIMUM, IDENTITY_CYCLE, IDENTITY_CACHE, IDENTITY_ORDER, COLUMN_DEFAULT"
            " FROM QSYS2.SYSCOLUMNS WHERE TABLE_NAME = 'ORDER_HISTORY' AND ORDINAL_POSITION <= 4"
            " ORDER BY ORDINAL_POSITION",
            "ORDER_NUMBER,I,YES,ALWAYS,100,5,100,2147483647,NO,50,NO,NULL;"
            "LINENO,J,YES,BY DEFAULT,-1,-2,-9223372036854775808,-1,NO,0,YES,NULL;"
            "CHANGED,E,NO,ALWAYS,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL;"
            "MEMO,Y,NO,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL");
        // Graphic types expect two octets per character, so 10 gives 20 and 20 gives 40; the
        // DECFLOAT field of length 34 shows precision 34 and length 16.
        row("newer types",
            "SELECT COLUMN_NAME, DATA_TYPE, LENGTH, NUMERIC_SCALE, NUMERIC_PRECISION, CCSID, CHARACTER_MAXIMUM_LENGTH,"
            " CHARACTER_OCTET_LENGTH, HAS_DEFAULT FROM QSYS2.SYSCOLUMNS WHERE TABLE_NAME = 'ORDER_HISTORY'"
            " AND ORDINAL_POSITION > 4 ORDER BY ORDINAL_POSITION",
            "NAMEG,GRAPHIC,10,NULL,NULL,13488,10,20,N;NAMEVG,VARG,20,NULL,NULL,1200,20,40,N;"
            "HASH,VARBIN,16,NULL,NULL,65535,16,16,N;RATE,DECFLOAT,16,NULL,34,NULL,NULL,NULL,N;"
            "FLAG,BOOLEAN,1,NULL,NULL,NULL,NULL,NULL,N;RID,ROWID,40,NULL,NULL,65535,NULL,NULL,A;"
            "STATUS,CHAR,1,NULL,NULL,37,1,1,Y");
        // 24 columns: ORDERS 5, CUSTPF 3, CUSTLF 3, ORDER_HISTORY 11 and BIGORD 2, while the alias
        // and the index add none. SECURE is null on every one.
        row("columns2 as columns",
            "SELECT COUNT(*), SUM(SECURE IS NULL) FROM QSYS2.SYSCOLUMNS2 WHERE TABLE_SCHEMA = 'CVLIB'", "24,24");
        // The index's fields must not show up as columns.
        row("no index columns", "SELECT COUNT(*) FROM QSYS2.SYSCOLUMNS WHERE SYSTEM_TABLE_NAME = 'ORDHI00002'", "0");
        // Files of every kind, as DSPFD sees them.
        row("files",
            "SELECT SYSTEM_TABLE_NAME, TABLE_NAME, NATIVE_TYPE, FILE_TYPE, SQL_OBJECT_TYPE, TEXT_DESCRIPTION"
            " FROM QSYS2.SYSFILES WHERE SYSTEM_TABLE_SCHEMA = 'CVLIB' ORDER BY SYSTEM_TABLE_NAME",
            "BIGORD,BIGORD,LOGICAL,DATA,VIEW,NULL;CUSTLF,CUSTLF,LOGICAL,DATA,NULL,Customers by name;"
            "CUSTPF,CUSTPF,PHYSICAL,DATA,NULL,Customers;ORDALIAS,ORDALIAS,DDM,DATA,ALIAS,NULL;"
            "ORDERS,ORDERS,PHYSICAL,DATA,TABLE,NULL;ORDHI00001,ORDER_HISTORY,PHYSICAL,DATA,TABLE,NULL;"
            "ORDHI00002,ORDER_HISTORY_OPEN,LOGICAL,DATA,INDEX,NULL");
        // Indexes and their keys.
        row("indexes",
            "SELECT INDEX_NAME, SYSTEM_INDEX_NAME, TABLE_NAME, SYSTEM_TABLE_NAME, TABLE_SCHEMA, IS_UNIQUE, COLUMN_COUNT,"
            " INDEX_HAS_SEARCH_CONDITION, SEARCH_CONDITION FROM QSYS2.SYSINDEXES WHERE INDEX_SCHEMA = 'CVLIB'",
            "ORDER_HISTORY_OPEN,ORDHI00002,ORDER_HISTORY,ORDHI00001,CVLIB,U,2,YES,STATUS = 'O'");
        // ORDINAL_POSITION is the key's place in the index, and COLUMN_POSITION is the column's
        // place in the table.
        row("index keys",
            "SELECT INDEX_NAME, COLUMN_NAME, SYSTEM_COLUMN_NAME, COLUMN_POSITION, ORDINAL_POSITION, ORDERING"
            " FROM QSYS2.SYSKEYS WHERE INDEX_SCHEMA = 'CVLIB' ORDER BY ORDINAL_POSITION",
            "ORDER_HISTORY_OPEN,STATUS,STATUS,11,1,A;ORDER_HISTORY_OPEN,ORDER_NUMBER,ORDNO,1,2,D");
        // Key fields of the keyed files, and their attributes.
        row("key fields",
            "SELECT DBKFIL, DBKFLD, DBKPOS, DBKORD FROM QSYS.QADBKFLD WHERE DBKLIB = 'CVLIB' ORDER BY DBKFIL, DBKPOS",
            "CUSTLF,CUSNAM,1,A;CUSTLF,CUSNO,2,D;CUSTPF,CUSNO,1,A;ORDHI00002,STATUS,1,A;ORDHI00002,ORDNO,2,D");
        // DBKNKF counts the keys, DBKUNQ follows uniqueKeys, and DBKATY tells the kind of file.
        row("keyed files",
            "SELECT DBKFIL, DBKFMT, DBKNKF, DBKUNQ, DBKSO, DBKATY FROM QSYS.QADBKATR WHERE DBKLIB = 'CVLIB'"
            " ORDER BY DBKFIL",
            "CUSTLF,CUSTLF,2,N,N,LF;CUSTPF,CUSTPF,1,Y,N,PF;ORDHI00002,ORDHI00002,2,Y,Y,IX");
        // Constraints, their key columns and references.
        row("constraints",
            "SELECT CONSTRAINT_NAME, CONSTRAINT_TYPE, TABLE_NAME, SYSTEM_TABLE_NAME, CONSTRAINT_KEYS"
            " FROM QSYS2.SYSCST WHERE CONSTRAINT_SCHEMA = 'CVLIB' ORDER BY CONSTRAINT_NAME",
            "HIST_CODE,FOREIGN KEY,ORDER_HISTORY,ORDHI00001,2;HIST_ORDER,FOREIGN KEY,ORDER_HISTORY,ORDHI00001,1;"
            "HIST_STATUS,CHECK,ORDER_HISTORY,ORDHI00001,0;ORDERS_CODE,UNIQUE,ORDERS,ORDERS,2;"
            "ORDERS_PK,PRIMARY KEY,ORDERS,ORDERS,1");
        // HIST_ORDER's LINENO has column position 2, its place in ORDER_HISTORY.
        row("constraint keys",
            "SELECT CONSTRAINT_NAME, COLUMN_NAME, SYSTEM_COLUMN_NAME, ORDINAL_POSITION, COLUMN_POSITION"
            " FROM QSYS2.SYSKEYCST WHERE CONSTRAINT_SCHEMA = 'CVLIB' ORDER BY CONSTRAINT_NAME, ORDINAL_POSITION",
            "HIST_CODE,ORDER_NUMBER,ORDNO,1,1;HIST_CODE,LINENO,LINENO,2,2;HIST_ORDER,LINENO,LINENO,1,2;"
            "ORDERS_CODE,CODE,CODE,1,2;ORDERS_CODE,ID,ID,2,1;ORDERS_PK,ID,ID,1,1");
        // The update rule is NO ACTION for both, since addConstraint stores no update rule; the
        // delete rule comes from delrule and reads NO ACTION where that is null.
        row("references",
            "SELECT CONSTRAINT_NAME, UNIQUE_CONSTRAINT_SCHEMA, UNIQUE_CONSTRAINT_NAME, UPDATE_RULE, DELETE_RULE,"
            " COLUMN_COUNT FROM QSYS2.SYSREFCST WHERE CONSTRAINT_SCHEMA = 'CVLIB' ORDER BY CONSTRAINT_NAME",
            "HIST_CODE,CVLIB,ORDERS_CODE,NO ACTION,NO ACTION,2;HIST_ORDER,CVLIB,ORDERS_PK,NO ACTION,CASCADE,1");
        // The check clause comes back exactly as stored, spaces and quotes included.
        row("checks", "SELECT CONSTRAINT_NAME, CHECK_CLAUSE FROM QSYS2.SYSCHKCST WHERE CONSTRAINT_SCHEMA = 'CVLIB'",
            "HIST_STATUS,STATUS IN ('O', 'C')");
    }

    void views()
    {
        QFETCH(QString, select);
        QFETCH(QString, expected);
        QString sys = select;
        // Rewrites QSYS2. and QSYS. to QSYS2/ and QSYS/ for system naming; for example,
        // "QSYS.QADBKFLD" becomes "QSYS/QADBKFLD".
        sys.replace(QLatin1String("QSYS2."), QLatin1String("QSYS2/")).replace(QLatin1String("QSYS."),
                                                                            QLatin1String("QSYS/"));
        const QString got = query(select);
        // '-' stands for a value that depends on types this test does not pin down.
        const QStringList want = expected.split(u';');
        const QStringList have = got.split(u';');
        // Row and cell counts must match even where '-' is used; only the contents of a '-' cell
        // are ignored.
        QCOMPARE(have.size(), want.size());
        for (qsizetype r = 0; r < want.size(); ++r) {
            const QStringList w = want[r].split(u',');
            QStringList h = have[r].split(u',');
            QCOMPARE(h.size(), w.size());
            // Copies the '-' into the received cell, so the joined rows compare equal there and
            // nowhere else.
            for (qsizetype c = 0; c < w.size(); ++c)
                if (w[c] == u"-")
                    h[c] = w[c];
            QCOMPARE(h.join(u','), want[r]);
        }
        // Both namings must give the same text, compared in full against got, with no '-' masking.
        QCOMPARE(query(sys, true), got);
    }

    // A QTEMP table is listed for its own job only.
    void qtempRows()
    {
        // Made in QTEMP through m_sql, so it belongs to that connection's job.
        exec(QStringLiteral("CREATE TABLE QTEMP.SCRATCH (K INTEGER NOT NULL, V VARCHAR(10))"));
        QCOMPARE(query(QStringLiteral("SELECT TABLE_NAME, TABLE_TYPE, COLUMN_COUNT FROM QSYS2.SYSTABLES"
                                      " WHERE TABLE_SCHEMA = 'QTEMP'")),
                 QStringLiteral("SCRATCH,T,2"));
        // The VARCHAR column has a CCSID and the INTEGER column none, as for ORDERS.
        QCOMPARE(query(QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, CCSID FROM QSYS2.SYSCOLUMNS"
                                      " WHERE TABLE_SCHEMA = 'QTEMP' ORDER BY ORDINAL_POSITION")),
                 QStringLiteral("K,INTEGER,NULL;V,VARCHAR,37"));
        // Through m_sys, another connection, the same QTEMP table is not listed.
        QCOMPARE(query(QStringLiteral("SELECT COUNT(*) FROM QSYS2.SYSTABLES WHERE TABLE_SCHEMA = 'QTEMP'"), true),
                 QStringLiteral("0"));
        // Dropped so that the QTEMP table does not outlive this slot.
        exec(QStringLiteral("DROP TABLE QTEMP.SCRATCH"));
    }

    // Every view lists as a file of its library and reads without error when empty.
    void everyViewReads_data()
    {
        QTest::addColumn<QString>("view");
        // Nine views, each named as schema.name so that everyViewReads can split the name.
        for (const char *v : {"QSYS2.SYSCOLUMNS2", "QSYS2.SYSFILES", "QSYS2.SYSINDEXES", "QSYS2.SYSKEYS",
                              "QSYS2.SYSCST", "QSYS2.SYSKEYCST", "QSYS2.SYSREFCST", "QSYS2.SYSCHKCST", "QSYS.QADBKATR"})
            QTest::newRow(v) << QString::fromLatin1(v);
    }

    void everyViewReads()
    {
        QFETCH(QString, view);
        // WHERE 1 = 0 keeps every row out, so the view is read with an empty result and COUNT(*)
        // gives 0.
        QCOMPARE(query(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE 1 = 0").arg(view)), QStringLiteral("0"));
        const QStringList parts = view.split(u'.');
        // Example: "QSYS.QADBKATR" gives schema QSYS and name QADBKATR, which SYSTABLES must list
        // with type V.
        QCOMPARE(query(QStringLiteral("SELECT TABLE_TYPE FROM QSYS2.SYSTABLES WHERE TABLE_SCHEMA = '%1'"
                                      " AND TABLE_NAME = '%2'")
                           .arg(parts[0], parts[1])),
                 QStringLiteral("V"));
    }
};

QTEST_GUILESS_MAIN(TstCatalogViews)
#include "tst_catalogviews.moc"
