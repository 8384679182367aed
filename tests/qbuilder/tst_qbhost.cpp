// The builder's column query and its SQL on the embedded host.
#include "qbuilder/columnloader.h"
#include "qbuilder/modelfile.h"
#include "qbuilder/sqlgenerator.h"
#include "qbuilder/tablename.h"
#include "testsupport.h"

#include <QtTest>

using testsupport::DataDir;

class TstQbHost : public QObject {
    Q_OBJECT

private:
    DataDir m_dir;
    std::unique_ptr<db::Connection> m_sql;
    // This connection is opened with connect's flag set, and loadColumns uses it for every row
    // that asks for system naming.
    std::unique_ptr<db::Connection> m_sys;

    // Builds the expected field list straight from the host catalog: "*" and then each column name
    // in ordinal order. Trimming the names makes them comparable with what LoadColumns returns.
    QStringList catalogOrder(const QString &library, const QString &file)
    {
        QStringList names{QStringLiteral("*")};
        for (const db::Row &r : testsupport::rows(*m_sql,
                                                  QStringLiteral("SELECT COLUMN_NAME FROM QSYS2.SYSCOLUMNS WHERE "
                                                                 "TABLE_SCHEMA = ? AND TABLE_NAME = ? ORDER BY "
                                                                 "ORDINAL_POSITION"),
                                                  {library, file}))
            names << r.value(0).toString().trimmed();
        return names;
    }

private slots:
    void initTestCase()
    {
        m_sql = testsupport::connect(m_dir.path(), false);
        m_sys = testsupport::connect(m_dir.path(), true);
        // The library holds a dot and the file a slash, so both need delimiting. The columns B, A,
        // "low" are out of alphabetical order and one is lower case, so the tests check order and
        // case at once.
        m_sql->executeDirect(QStringLiteral("CREATE SCHEMA \"MY.LIB\""));
        m_sql->executeDirect(QStringLiteral("CREATE TABLE \"MY.LIB\".\"T/1\" (B INT, A INT, \"low\" INT)"));
    }

    void qualify_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("sqlNaming");
        QTest::addColumn<QString>("name");
        QTest::newRow("sql") << "ORVDEMO" << "CUSTMAST" << true << "ORVDEMO.CUSTMAST";
        QTest::newRow("sys") << "ORVDEMO" << "CUSTMAST" << false << "ORVDEMO/CUSTMAST";
        // Each part holding a dot or a slash is delimited under both namings, not only the part
        // holding that naming's own separator.
        QTest::newRow("dotted library, sql") << "MY.LIB" << "T/1" << true << "\"MY.LIB\".\"T/1\"";
        QTest::newRow("dotted library, sys") << "MY.LIB" << "T/1" << false << "\"MY.LIB\"/\"T/1\"";
    }
    void qualify()
    {
        QFETCH(QString, library);
        QFETCH(QString, file);
        QFETCH(bool, sqlNaming);
        QFETCH(QString, name);
        // The file comes before the library in QualifyTable's arguments. SplitTableName must
        // recover both parts whichever separator the name uses.
        QCOMPARE(qb::QualifyTable(file, library, sqlNaming), name);
        const std::optional<qb::TableName> back = qb::SplitTableName(name);
        QVERIFY(back);
        QCOMPARE(back->library, library);
        QCOMPARE(back->file, file);
    }

    // Either naming's box name finds the columns on either naming's connection, in column
    // order, a dotted library among them.
    void loadColumns_data()
    {
        QTest::addColumn<bool>("sqlNaming");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("file");
        QTest::newRow("sql") << true << "ORVDEMO.CUSTMAST" << "ORVDEMO" << "CUSTMAST";
        QTest::newRow("sys") << false << "ORVDEMO/CUSTMAST" << "ORVDEMO" << "CUSTMAST";
        // Undelimited lower-case names still find the upper-case table. A name in one naming's
        // form also works on the other naming's connection.
        QTest::newRow("saved under sql, read under sys") << false << "orvdemo.itemmast" << "ORVDEMO" << "ITEMMAST";
        QTest::newRow("saved under sys, read under sql") << true << "ORVDEMO/ITEMMAST" << "ORVDEMO" << "ITEMMAST";
        QTest::newRow("dotted library, sql") << true << "\"MY.LIB\".\"T/1\"" << "MY.LIB" << "T/1";
        QTest::newRow("dotted library, sys") << false << "\"MY.LIB\"/\"T/1\"" << "MY.LIB" << "T/1";
    }
    void loadColumns()
    {
        QFETCH(bool, sqlNaming);
        QFETCH(QString, name);
        QFETCH(QString, library);
        QFETCH(QString, file);
        const qb::ColumnRead read = qb::LoadColumns(sqlNaming ? *m_sql : *m_sys, sqlNaming, name);
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        // Requiring more than "*" plus one column keeps an empty or "*"-only read from passing the
        // comparison with an equally empty catalog result.
        QVERIFY(read.fields.size() > 2);
        QCOMPARE(read.fields, catalogOrder(library, file));
        // For the table created above the exact list is known: creation order, with "low" kept in
        // lower case.
        if (library == u"MY.LIB")
            QCOMPARE(read.fields, (QStringList{"*", "B", "A", "low"}));
    }

    void loadColumnsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<bool>("error");
        // A missing table, or a name holding a quote, gives only "*" and no error. A text that is
        // no table name gives no fields and an error.
        QTest::newRow("no such table") << "ORVDEMO.NOSUCH" << QStringList{"*"} << false;
        QTest::newRow("quote in a name") << "\"O'X\".\"T\"" << QStringList{"*"} << false;
        QTest::newRow("no table name") << "ORVDEMO.A B" << QStringList{} << true;
    }
    void loadColumnsRefused()
    {
        QFETCH(QString, name);
        const qb::ColumnRead read = qb::LoadColumns(*m_sql, true, name);
        QTEST(read.fields, "fields");
        QTEST(!read.error.isEmpty(), "error");
    }

    // The generated text runs on the host, operators and outer joins included.
    void generatedRuns_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("join");
        // Adds one row per operator and join type pair, named by their texts.
        for (int op = 0; op < qb::OperatorTexts.size(); ++op)
            for (int join = 0; join < qb::JoinTypeNames.size(); ++join)
                QTest::addRow("%s %s", qPrintable(qb::OperatorTexts[op]), qPrintable(qb::JoinTypeNames[join]))
                    << op << join;
    }
    void generatedRuns()
    {
        QFETCH(int, op);
        QFETCH(int, join);
        const auto source = [this](const QString &name) { return qb::LoadColumns(*m_sql, true, name); };
        // Link field 1 of SALESREP and field 12 of CUSTMAST, counting "*" as 0, are REPID and
        // CMSREP, as the check below expects. %1 and %2 take the operator and join indexes. The OR
        // 1 = 1 keeps the Where from removing rows.
        const QByteArray bytes = QStringLiteral("# VA400DEzudade\r\n# Don't change this file !\r\n[Options]\r\n+\r\n"
                                                "1,0,1,100;\r\n[Database]\r\nORVDEMO,0;\r\n[Tables]\r\n"
                                                "ORVDEMO.SALESREP,0,0;\r\nORVDEMO.CUSTMAST,0,300;\r\n[Links]\r\n"
                                                "ORVDEMO.SALESREP,1,ORVDEMO.CUSTMAST,12,%1,%2;\r\n[Columns]\r\n"
                                                "1,REPID,ORVDEMO.SALESREP,Show,Asc,,Group,;\r\n"
                                                "2,CMCUST,ORVDEMO.CUSTMAST,Show,Desc,Count,,;\r\n"
                                                "3,CMSTATE,ORVDEMO.CUSTMAST,,,,,IN ('IL','NY') OR 1 = 1;\r\n[End]\r\n")
                                     .arg(op)
                                     .arg(join)
                                     .toUtf8();
        qb::QueryModel m;
        const qb::ModelRead r = qb::ReadModelFile(bytes, QStringLiteral("x.qb"), source, true, m);
        QVERIFY2(r.error.isEmpty() && r.skipped.isEmpty(), qPrintable(r.error + r.skipped.join(u'\n')));
        QCOMPARE(m.links().size(), 1);
        const qb::Generated g = qb::GenerateSql(m);
        QVERIFY(g.ok());
        // The operator text sits between the two qualified fields with no spaces around it.
        QVERIFY2(g.sql.contains(QStringLiteral("TAB1.REPID") + qb::OperatorTexts[op] + QStringLiteral("TAB2.CMSREP")),
                 qPrintable(g.sql));
        // If the host rejects the SQL, the row fails showing the host's text together with the SQL
        // it refused.
        try {
            const QList<db::Row> rows = testsupport::rows(*m_sql, g.sql);
            QVERIFY(!rows.isEmpty());
        } catch (const db::HostFailure &e) {
            QFAIL(qPrintable(e.text() + u'\n' + g.sql));
        }
    }
};

QTEST_GUILESS_MAIN(TstQbHost)
#include "tst_qbhost.moc"
