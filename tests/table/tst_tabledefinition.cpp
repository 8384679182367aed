// The definition tabs' loaders on the embedded host: what reaches each memory table, the
// texts of their error boxes, the outfile of another layout, and stale outfiles.
#include "support/recordingconnection.h"
#include "table/tabledefinition.h"
#include "testsupport.h"

#include <QtTest>

using table::LoadResult;
using table::TableDefinition;

namespace {

const QString Demo = QStringLiteral("ORVDEMO");
// The system name appears in every error text through where().
const QString System = QStringLiteral("DEMO400");

// Answers the CALL of commands containing `failOn` with a non-zero count, as a driver may;
// reports success for those containing `swallow` without sending them.
class NonZeroConnection : public testsupport::RecordingConnection {
public:
    using RecordingConnection::RecordingConnection;
    // The statement still runs on the base connection, so the host's state is real; only the
    // returned count is replaced by 1.
    QString failOn;
    // A matching statement returns 0 before the base is called, so it is neither executed nor
    // recorded.
    QString swallow;
    qint64 executeDirect(const QString &statement, const db::Params &params = {}) override
    {
        if (!swallow.isEmpty() && statement.contains(swallow))
            return 0;
        const qint64 result = RecordingConnection::executeDirect(statement, params);
        return !failOn.isEmpty() && statement.contains(failOn) ? 1 : result;
    }
};

// Reads one field of every row as trimmed text, in row order, looking up the field index once.
QStringList column(const db::MemTable &table, const QString &field)
{
    QStringList out;
    const int f = table.fieldIndex(field);
    for (int r = 0; r < table.rowCount(); ++r)
        out << table.row(r).value(f).toString().trimmed();
    return out;
}

// Reads one field of every row as an int, in row order.
QList<int> numbers(const db::MemTable &table, const QString &field)
{
    QList<int> out;
    const int f = table.fieldIndex(field);
    for (int r = 0; r < table.rowCount(); ++r)
        out << table.row(r).value(f).toInt();
    return out;
}

// The 1-based numbering the loaders give rows. For example, oneTo(3) is {1, 2, 3}, and oneTo(0) is
// empty.
QList<int> oneTo(int n)
{
    QList<int> out;
    for (int i = 1; i <= n; ++i)
        out << i;
    return out;
}

// The path form the error texts end with. For example, where("CUSTMAST") gives
// \\DEMO400\ORVDEMO\CUSTMAST.
QString where(const QString &file)
{
    return QStringLiteral("\\\\DEMO400\\ORVDEMO\\") + file;
}

} // namespace

class TestTableDefinition : public QObject {
    Q_OBJECT

private:
    testsupport::DataDir m_dir;
    std::unique_ptr<db::Connection> m_emu;
    std::unique_ptr<NonZeroConnection> m_conn;
    std::unique_ptr<host::CommandRunner> m_runner;

    // One job per test, in the naming of the row.
    void open(bool sqlNaming)
    {
        m_emu = testsupport::connect(m_dir.path(), !sqlNaming);
        m_conn = std::make_unique<NonZeroConnection>(*m_emu);
        m_runner = std::make_unique<host::CommandRunner>(*m_conn, sqlNaming);
    }
    TableDefinition definition(const QString &file, const QString &library = Demo)
    {
        // Every definition names system DEMO400. The library defaults to ORVDEMO, and members
        // passes QTEMP instead.
        return TableDefinition(*m_runner, System, library, file);
    }
    // Shared data for the tests that run once in each naming.
    static void namings()
    {
        QTest::addColumn<bool>("sqlNaming");
        QTest::newRow("sql naming") << true;
        QTest::newRow("system naming") << false;
    }

private slots:
    void fieldsAndKeys_data()
    {
        QTest::addColumn<bool>("sqlNaming");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("keys");
        // Every file is tried in both namings; the " sql" and " sys" suffixes keep the row names
        // unique.
        for (const bool sql : {true, false}) {
            const char *n = sql ? " sql" : " sys";
            QTest::newRow((QByteArray("physical") + n).constData()) << sql << "CUSTMAST" << QStringList{"CMCUST"};
            QTest::newRow((QByteArray("two keys") + n).constData())
                << sql << "ORDDTL" << QStringList{"ODORD", "ODLINE"};
            QTest::newRow((QByteArray("logical") + n).constData()) << sql << "CUSTNAME" << QStringList{"CMNAME"};
            // WAREHOUSE has no keys, so it expects an empty key list.
            QTest::newRow((QByteArray("SQL table") + n).constData()) << sql << "WAREHOUSE" << QStringList{};
        }
    }

    void fieldsAndKeys()
    {
        QFETCH(bool, sqlNaming);
        QFETCH(QString, file);
        QFETCH(QStringList, keys);
        open(sqlNaming);
        db::MemTable fields(TableDefinition::fieldListFields()), keyTable(TableDefinition::keyFields());
        // Twenty-two fields.
        QCOMPARE(fields.fieldCount(), 22); // WHFLDI .. WHVARL, WHALIS, cnt
        // Rows of an earlier file go.
        fields.append({QStringLiteral("OLD")});
        keyTable.append({QStringLiteral("OLD")});
        TableDefinition def = definition(file);
        const LoadResult r = def.loadFields(fields, keyTable);
        // The SQL name the DDL generator names the table by; these files have no long one.
        QCOMPARE(def.sqlName(), file);
        QVERIFY(r.loaded);
        QCOMPARE(r.error, QString());
        // The host's own column list, in order.
        QStringList expected;
        // The expected list comes from SYSCOLUMNS through m_emu, so it is not recorded. The
        // separator is picked by hand to match the row's naming.
        for (const db::Row &row : testsupport::rows(
                 *m_emu,
                 QStringLiteral("SELECT COLUMN_NAME FROM QSYS2%1SYSCOLUMNS WHERE TABLE_SCHEMA = 'ORVDEMO' AND "
                                "TABLE_NAME = ? ORDER BY ORDINAL_POSITION")
                     .arg(sqlNaming ? QStringLiteral(".") : QStringLiteral("/")),
                 {file}))
            expected << row.first().toString();
        QVERIFY(!expected.isEmpty());
        QCOMPARE(column(fields, QStringLiteral("WHFLDE")), expected);
        // cnt numbers the field rows 1 to n, where n is the number of host columns.
        QCOMPARE(numbers(fields, QStringLiteral("cnt")), oneTo(int(expected.size())));
        QCOMPARE(column(keyTable, QStringLiteral("DBKFLD")), keys);
        // For ORDDTL this gives ODORD at position 1 and ODLINE at position 2.
        QCOMPARE(numbers(keyTable, QStringLiteral("DBKPOS")), oneTo(int(keys.size())));
        if (!keys.isEmpty()) {
            // Only the first key row is checked for file, library and ascending order A.
            QCOMPARE(column(keyTable, QStringLiteral("DBKFIL")).first(), file);
            QCOMPARE(column(keyTable, QStringLiteral("DBKLIB")).first(), Demo);
            QCOMPARE(column(keyTable, QStringLiteral("DBKORD")).first(), QStringLiteral("A"));
        }
    }

    // A non-zero result of the command gives the tab's box; the tables show nothing.
    void nonZeroResult_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("error");
        // Each command has its own box text, all ending in the file's path.
        QTest::newRow("fields") << "DSPFFD" << QStringLiteral("Cannot retrieve Field Data for ") + where("CUSTMAST");
        QTest::newRow("members") << "DSPFD" << QStringLiteral("Cannot retrieve Member Data for ") + where("CUSTMAST");
        QTest::newRow("dependents") << "DSPDBR"
                                    << QStringLiteral("Cannot retrieve File info for ") + where("CUSTMAST");
    }

    void nonZeroResult()
    {
        QFETCH(QString, command);
        QFETCH(QString, error);
        open(true);
        // The command still runs on the host, but its CALL reports 1.
        m_conn->failOn = command;
        TableDefinition def = definition(QStringLiteral("CUSTMAST"));
        db::MemTable table(TableDefinition::fieldListFields()), keys(TableDefinition::keyFields());
        table.append({QStringLiteral("OLD")});
        LoadResult r;
        if (command == u"DSPFFD") {
            r = def.loadFields(table, keys);
        } else if (command == u"DSPFD") {
            // The table is switched to the layout of the loader under test. The appended row must
            // be gone afterwards, just like OLD.
            table.setFields(TableDefinition::memberFields());
            table.append({1});
            r = def.loadMembers(table);
        } else {
            table.setFields(TableDefinition::dependentFields());
            table.append({1});
            r = def.loadDependents(table);
        }
        QVERIFY(!r.loaded);
        QCOMPARE(r.error, error);
        // A failed load leaves the table empty, not holding stale rows.
        QCOMPARE(table.rowCount(), 0);
    }

    // Errors the runner raises: the field list and dependents let them through, the members
    // and DDM attributes show them in their box.
    void commandErrors()
    {
        open(true);
        // NOSUCH does not exist. loadFields and loadDependents throw a HostFailure carrying
        // CPF3012, while loadMembers returns the box text and keeps the message in detail.
        TableDefinition missing = definition(QStringLiteral("NOSUCH"));
        db::MemTable fields(TableDefinition::fieldListFields()), keys(TableDefinition::keyFields());
        try {
            missing.loadFields(fields, keys);
            QFAIL("no error");
        } catch (const db::HostFailure &e) {
            QCOMPARE(host::MessageIdOf(e.text()), QStringLiteral("CPF3012"));
        }
        db::MemTable dependents(TableDefinition::dependentFields());
        QVERIFY_THROWS_EXCEPTION(db::HostFailure, missing.loadDependents(dependents));

        db::MemTable members(TableDefinition::memberFields());
        LoadResult r = missing.loadMembers(members);
        QVERIFY(!r.loaded);
        QCOMPARE(r.error, QStringLiteral("Cannot retrieve Member Data for ") + where("NOSUCH"));
        QCOMPARE(host::MessageIdOf(r.detail), QStringLiteral("CPF3012"));

        // DSPFD of DDM attributes of a file that is no DDM file: the box carries the message.
        db::MemTable ddm(TableDefinition::ddmFields());
        // CUSTMAST is not a DDM file. The error is the heading, then CR LF, then the host message,
        // and that message is also in detail.
        r = definition(QStringLiteral("CUSTMAST")).loadDdm(ddm);
        QVERIFY(!r.loaded);
        QVERIFY(r.error.startsWith(QStringLiteral("Cannot retrieve Member Data for ") + where("CUSTMAST") +
                                   QStringLiteral("\r\n")));
        // Everything after the first newline equals detail.
        QCOMPARE(r.error.mid(r.error.indexOf(u'\n') + 1), r.detail);
        QCOMPARE(host::MessageIdOf(r.detail), QStringLiteral("CPF3020"));
        QCOMPARE(ddm.rowCount(), 0);
    }

    void members_data() { namings(); }

    void members()
    {
        QFETCH(bool, sqlNaming);
        open(sqlNaming);
        // Creates a source file in QTEMP and adds members in the order BETA, ALPHA, GAMMA. GAMMA
        // gets no text and BETA no source type.
        for (const char *command :
             {"CRTSRCPF FILE(QTEMP/MYSRC) TEXT('Mine')", "ADDPFM FILE(QTEMP/MYSRC) MBR(BETA) TEXT('Second')",
              "ADDPFM FILE(QTEMP/MYSRC) MBR(ALPHA) TEXT('First') SRCTYPE(RPGLE)",
              "ADDPFM FILE(QTEMP/MYSRC) MBR(GAMMA) SRCTYPE(CLP)"})
            m_runner->RunHostCommand(QString::fromLatin1(command));
        db::MemTable members(TableDefinition::memberFields());
        const LoadResult r = definition(QStringLiteral("MYSRC"), QStringLiteral("QTEMP")).loadMembers(members);
        QVERIFY(r.loaded);
        // The members come back sorted by name, not in the order they were added.
        QCOMPARE(column(members, QStringLiteral("MLNAME")), (QStringList{"ALPHA", "BETA", "GAMMA"}));
        QCOMPARE(column(members, QStringLiteral("MLMTXT")), (QStringList{"First", "Second", ""}));
        QCOMPARE(column(members, QStringLiteral("MLSEU2")), (QStringList{"RPGLE", "", "CLP"}));
        QCOMPARE(numbers(members, QStringLiteral("cnt")), oneTo(3));
        // Each row carries the file's member count, 3, and a record count of 0, since no member
        // holds records.
        QCOMPARE(numbers(members, QStringLiteral("MLNOMB")), (QList<int>{3, 3, 3}));
        QCOMPARE(numbers(members, QStringLiteral("MLNRCD")), (QList<int>{0, 0, 0}));
    }

    // Members, DDM attributes and members again share QTEMP/DSPFD in one job.
    void outfileOfAnotherLayout_data() { namings(); }

    void outfileOfAnotherLayout()
    {
        QFETCH(bool, sqlNaming);
        open(sqlNaming);
        QStringList logged;
        // Collects every command the runner sends, so the deletions of the outfile can be counted.
        m_runner->SetLogHook([&](const QString &c) { logged << c; });
        db::MemTable members(TableDefinition::memberFields()), ddm(TableDefinition::ddmFields());
        QVERIFY(definition(QStringLiteral("SALESHIST")).loadMembers(members).loaded);
        QCOMPARE(column(members, QStringLiteral("MLNAME")), (QStringList{"Y2024", "Y2025"}));
        // The DDM load comes between two member loads, and all three use QTEMP/DSPFD.
        const LoadResult r = definition(QStringLiteral("REMCUST")).loadDdm(ddm);
        QVERIFY2(r.loaded, qPrintable(r.error));
        QCOMPARE(ddm.rowCount(), 1);
        QCOMPARE(column(ddm, QStringLiteral("DDRMTF")), QStringList{"ORVDEMO/CUSTMAST"});
        QCOMPARE(column(ddm, QStringLiteral("DDRMTL")), QStringList{"DEMO400"});
        QVERIFY(definition(QStringLiteral("SALESHIST")).loadMembers(members).loaded);
        QCOMPARE(members.rowCount(), 2);
        // These three loads delete QTEMP/DSPFD exactly twice.
        QCOMPARE(logged.count(QStringLiteral("DLTF FILE(QTEMP/DSPFD)")), 2);
    }

    void dependents_data() { namings(); }

    void dependents()
    {
        QFETCH(bool, sqlNaming);
        open(sqlNaming);
        db::MemTable dependents(TableDefinition::dependentFields());
        LoadResult r = definition(QStringLiteral("CUSTMAST")).loadDependents(dependents);
        QVERIFY(r.loaded);
        const QStringList files = column(dependents, QStringLiteral("File"));
        QVERIFY(files.contains(QStringLiteral("CUSTNAME")));
        QVERIFY(files.contains(QStringLiteral("CUSTOPEN")));
        // Number runs 1 to n over the dependents, and every one is in ORVDEMO.
        QCOMPARE(numbers(dependents, QStringLiteral("Number")), oneTo(int(files.size())));
        QCOMPARE(column(dependents, QStringLiteral("Library")), QStringList(files.size(), Demo));

        // Keys of a dependent, as the current row of the list gives them.
        db::MemTable keys(TableDefinition::keyFields());
        // loadKeys takes the library and file of the chosen list row, not the definition's own
        // file.
        const int at = int(files.indexOf(QStringLiteral("CUSTNAME")));
        definition(QStringLiteral("CUSTMAST"))
            .loadKeys(column(dependents, QStringLiteral("Library"))[at], files[at], keys);
        QCOMPARE(column(keys, QStringLiteral("DBKFLD")), QStringList{"CMNAME"});

        // No dependents: loaded, empty; a blank dependent row is not listed.
        r = definition(QStringLiteral("WAREHOUSE")).loadDependents(dependents);
        QVERIFY(r.loaded);
        QCOMPARE(dependents.rowCount(), 0);
    }

    void selectOmit_data() { namings(); }

    void selectOmit()
    {
        QFETCH(bool, sqlNaming);
        open(sqlNaming);
        TableDefinition def = definition(QStringLiteral("CUSTMAST"));
        db::MemTable rules(TableDefinition::selectOmitFields());
        // CUSTOPEN has two rules: select CMSTAT EQ, then omit CMBAL GT. The rule count, 2, is on
        // the first row.
        QVERIFY(def.loadSelectOmit(Demo, QStringLiteral("CUSTOPEN"), rules));
        QCOMPARE(column(rules, QStringLiteral("SOFLD")), (QStringList{"CMSTAT", "CMBAL"}));
        QCOMPARE(column(rules, QStringLiteral("SORULE")), (QStringList{"S", "A"}));
        QCOMPARE(column(rules, QStringLiteral("SOCOMP")), (QStringList{"EQ", "GT"}));
        QCOMPARE(numbers(rules, QStringLiteral("SONRUL")).first(), 2);

        // A file whose DSPFD *SELECT fails must not show the rules still in the outfile.
        QVERIFY(!def.loadSelectOmit(Demo, QStringLiteral("CUSTMAST"), rules));
        QCOMPARE(rules.rowCount(), 0);
        QVERIFY(def.loadSelectOmit(Demo, QStringLiteral("CUSTOPEN"), rules));
        QVERIFY(!def.loadSelectOmit(Demo, QStringLiteral("NOSUCH"), rules));
        QCOMPARE(rules.rowCount(), 0);
        // A logical file without rules, and a row without a library.
        QVERIFY(!def.loadSelectOmit(Demo, QStringLiteral("CUSTNAME"), rules));
        QCOMPARE(rules.rowCount(), 0);
        // ORDOPEN fills the table first, so the call with a blank library has rows to clear.
        QVERIFY(def.loadSelectOmit(Demo, QStringLiteral("ORDOPEN"), rules));
        const int before = int(m_conn->executed.size());
        // A blank library is refused without sending anything; the recorded count stays the same.
        QVERIFY(!def.loadSelectOmit(QStringLiteral("  "), QStringLiteral("CUSTOPEN"), rules));
        QCOMPARE(rules.rowCount(), 0);
        QCOMPARE(int(m_conn->executed.size()), before);
    }

    // The select/omit outfile without rows counts as a file without rules.
    void emptySelectOmitOutfile()
    {
        open(true);
        db::MemTable rules(TableDefinition::selectOmitFields());
        TableDefinition def = definition(QStringLiteral("CUSTOPEN"));
        QVERIFY(def.loadSelectOmit(Demo, QStringLiteral("CUSTOPEN"), rules));
        // The outfile is emptied directly on m_emu. With *SELECT swallowed, DSPFD never refills
        // it, so the load finds it empty.
        m_emu->executeDirect(QStringLiteral("DELETE FROM QTEMP.SELECTOMIT"));
        m_conn->swallow = QStringLiteral("*SELECT");
        QVERIFY(!def.loadSelectOmit(Demo, QStringLiteral("CUSTOPEN"), rules));
        QCOMPARE(rules.rowCount(), 0);
    }

    void basedOn_data() { namings(); }

    void basedOn()
    {
        QFETCH(bool, sqlNaming);
        open(sqlNaming);
        db::MemTable based(TableDefinition::basedOnFields());
        // CUSTOPEN is based on member CUSTMAST of file CUSTMAST in ORVDEMO.
        QVERIFY(definition(QStringLiteral("CUSTOPEN")).loadBasedOn(based));
        QCOMPARE(column(based, QStringLiteral("MBBOF")), QStringList{"CUSTMAST"});
        QCOMPARE(column(based, QStringLiteral("MBBOL")), QStringList{Demo});
        QCOMPARE(column(based, QStringLiteral("MBBOM")), QStringList{"CUSTMAST"});
        // A failed DSPFD shows nothing, not the earlier file's based-on file.
        QVERIFY(!definition(QStringLiteral("NOSUCH")).loadBasedOn(based));
        QCOMPARE(based.rowCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestTableDefinition)
#include "tst_tabledefinition.moc"
