// orvesta-sql --model run as a real process against a data directory of its own.
#include "support/clirun.h"
#include "testsupport.h"

#include <QFile>
#include <QtTest>

namespace {

// Every line, the last one included, ends with CRLF.
QByteArray crlf(const QStringList &lines)
{
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// Check marks: "0,1" and more; a mark for every field, "*" first.
QString marks(const QString &first, int fields)
{
    QStringList all = first.split(u',');
    while (all.size() < fields)
        all << QStringLiteral("0");
    return all.join(u',');
}

// A model over the demo library: two boxes, one link, three columns; names as `sep` joins them.
QByteArray demoModel(const QString &sep, const QStringList &extraLinks = {})
{
    const QString rep = QStringLiteral("ORVDEMO") + sep + QStringLiteral("SALESREP");
    const QString cust = QStringLiteral("ORVDEMO") + sep + QStringLiteral("CUSTMAST");
    return crlf(QStringList{"# VA400DEzudade", "# Don't change this file !", "[Options]", "12,34,500,700;",
                            "1,0,1,120;", "[Database]", "ORVDEMO,0;", "[Tables]",
                            rep + ",10,20," + marks(QStringLiteral("0,1,1"), 10) + u';',
                            cust + ",10,300," + marks(QStringLiteral("0,1"), 18) + u';', "[Links]",
                            rep + ",1," + cust + ",12,4,1;"} +
                extraLinks +
                QStringList{"[Columns]", "1,REPID," + rep + ",Show,Asc,,Group,;",
                            "2,CMCUST," + cust + ",Show,Desc,Count,,;",
                            "3,CMSTATE," + cust + ",,,,,IN ('IL','NY');", "[End]"});
}

// The SQL expected for demoModel, with %1 as the library separator and CRLF line ends. Column 2
// sorts as "2 DESC", and column 3, which is not shown, adds only its IN condition to WHERE.
const QString DemoSql(QStringLiteral("SELECT  TAB1.REPID, COUNT(TAB2.CMCUST)\r\n"
                                     "FROM  ORVDEMO%1SALESREP AS TAB1 LEFT OUTER JOIN ORVDEMO%1CUSTMAST AS TAB2 ON "
                                     "TAB1.REPID>=TAB2.CMSREP\r\n"
                                     "WHERE  TAB2.CMSTATE IN ('IL','NY')\r\n"
                                     "GROUP BY  TAB1.REPID\r\n"
                                     "ORDER BY  TAB1.REPID, 2 DESC\r\n"));

} // namespace

class TstModelMode : public QObject {
    Q_OBJECT

private:
    // Shared by every slot, so refused deletes m.qb and o.qb before each row.
    testsupport::DataDir m_dir;

    QString path(const QString &name) const { return m_dir.path() + u'/' + name; }

    // QVERIFY returns only from this helper, so a failed open lets the calling slot carry on to a
    // run that then finds no file.
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QByteArray contents(const QString &name) const
    {
        QFile f(path(name));
        // A missing or unreadable file reads as empty bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    testsupport::CliRun run(const QStringList &args) { return testsupport::runOrvestaSql(m_dir.path(), args); }

private slots:
    // The file's separator and the run's naming vary on their own. The printed SQL and the saved
    // file always use the run's separator.
    void printsAndSaves_data()
    {
        QTest::addColumn<QString>("naming");
        QTest::addColumn<QString>("fileSep");
        QTest::addColumn<QString>("sqlSep");
        QTest::newRow("sql file, sql naming") << "sql" << "." << ".";
        QTest::newRow("sys file, sys naming") << "sys" << "/" << "/";
        // A model saved under the other naming keeps its links and columns.
        QTest::newRow("sys file, sql naming") << "sql" << "/" << ".";
        QTest::newRow("sql file, sys naming") << "sys" << "." << "/";
    }
    void printsAndSaves()
    {
        QFETCH(QString, naming);
        QFETCH(QString, fileSep);
        QFETCH(QString, sqlSep);
        write(QStringLiteral("in.qb"), demoModel(fileSep));
        const testsupport::CliRun r =
            run({QStringLiteral("--naming"), naming, QStringLiteral("--model"), path(QStringLiteral("in.qb")),
                 QStringLiteral("--save"), path(QStringLiteral("out.qb"))});
        // stderr must also be empty: no line of the model was skipped.
        QVERIFY2(r.exitCode == 0 && r.err.isEmpty(), qPrintable(r.err));
        QCOMPARE(r.out, DemoSql.arg(sqlSep));
        // Saved as the builder saves it: lines 4 and 5 as read, names in this run's naming.
        QCOMPARE(contents(QStringLiteral("out.qb")), demoModel(sqlSep));
    }

    // Two extra links: one to a table the model lacks, and one with 99 where the demo link has 12.
    // Each is reported on stderr with its line of the file, and the printed SQL is the same as
    // without them.
    void skippedLinesReported()
    {
        write(QStringLiteral("bad.qb"),
              demoModel(QStringLiteral("."), {"ORVDEMO.SALESREP,1,ORVDEMO.NOSUCH,1,0,0;",
                                              "ORVDEMO.SALESREP,1,ORVDEMO.CUSTMAST,99,0,0;"}));
        const testsupport::CliRun r = run({QStringLiteral("--model"), path(QStringLiteral("bad.qb"))});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, DemoSql.arg(QStringLiteral(".")));
        QVERIFY2(r.err.contains(QStringLiteral("Line 13 skipped: no table ORVDEMO.NOSUCH")), qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("Line 14 skipped: a field index")), qPrintable(r.err));
    }

    void refused_data()
    {
        // An empty value leaves the file unwritten, which gives the missing-file case.
        QTest::addColumn<QByteArray>("bytes"); // empty: no file at all
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file") << QByteArray() << "cannot read";
        QTest::newRow("not a model") << QByteArray("SELECT 1;\r\n") << "File m.qb is not QBuilder's query file.";
        QTest::newRow("no number") << demoModel(QStringLiteral(".")).replace(",10,300,", ",x,300,")
                                   << "Line 10: \"x\" is not a number";
        // Every section is empty: the file reads whole but selects no columns.
        QTest::newRow("no columns") << crlf({"# VA400DEzudade", "# Don't change this file !", "[Options]", "+",
                                             "1,0,1,1;", "[Database]", ",0;", "[Tables]", "[Links]", "[Columns]",
                                             "[End]"})
                                    << "Columns are not selected.";
    }
    void refused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        // Removing both files first keeps an earlier row's output from satisfying the exists
        // check.
        QFile::remove(path(QStringLiteral("m.qb")));
        QFile::remove(path(QStringLiteral("o.qb")));
        if (!bytes.isEmpty())
            write(QStringLiteral("m.qb"), bytes);
        const testsupport::CliRun r = run({QStringLiteral("--model"), path(QStringLiteral("m.qb")),
                                               QStringLiteral("--save"), path(QStringLiteral("o.qb"))});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        // Only a model read whole is saved; one without columns is a model all the same.
        QCOMPARE(QFile::exists(path(QStringLiteral("o.qb"))), message.startsWith(u"Columns"));
    }

    // Exit 2 for a stray argument after --model, for --save used without --model, and for --model
    // combined with --format.
    void usageErrors()
    {
        write(QStringLiteral("in.qb"), demoModel(QStringLiteral(".")));
        QCOMPARE(run({QStringLiteral("--model"), path(QStringLiteral("in.qb")), QStringLiteral("extra")}).exitCode, 2);
        QCOMPARE(run({QStringLiteral("--save"), path(QStringLiteral("o.qb")), QStringLiteral("-c"),
                      QStringLiteral("VALUES 1")})
                     .exitCode,
                 2);
        QCOMPARE(run({QStringLiteral("--model"), path(QStringLiteral("in.qb")), QStringLiteral("--format"),
                      QStringLiteral("csv")})
                     .exitCode,
                 2);
    }
};

QTEST_GUILESS_MAIN(TstModelMode)
#include "tst_modelmode.moc"
