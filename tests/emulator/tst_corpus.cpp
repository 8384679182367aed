// The real-world corpus (tests/emulator/corpus): DDS members and SQL scripts written in the
// styles real libraries use, each replayed into a fresh library of its own and its catalogue
// compared with the rows IBM i shows for it (README.md in the corpus says how a case is laid
// out). One comparison per case, listing every difference.
#include "db/databaseerror.h"
#include "host/fieldrecord.h"
#include "host/generators.h"
#include "sqltext/statements.h"
#include "testsupport.h"

#include <QDir>
#include <QMap>
#include <QRegularExpression>

using testsupport::qcmdexc;

namespace {

// A view the expected rows can name, with how its rows are picked and ordered.
struct CatalogQuery {
    const char *section;
    const char *from;
    const char *schemaColumn;
    const char *nameColumn; // compared with the section's name; "*" takes the whole library
    const char *order;
};

constexpr CatalogQuery catalogQueries[] = {
    {"SYSCOLUMNS", "QSYS2.SYSCOLUMNS", "SYSTEM_TABLE_SCHEMA", "SYSTEM_TABLE_NAME", "ORDINAL_POSITION"},
    {"SYSTABLES", "QSYS2.SYSTABLES", "SYSTEM_TABLE_SCHEMA", "SYSTEM_TABLE_NAME", "SYSTEM_TABLE_NAME"},
    {"SYSCST", "QSYS2.SYSCST", "CONSTRAINT_SCHEMA", "TABLE_NAME", "CONSTRAINT_NAME"},
    {"SYSKEYCST", "QSYS2.SYSKEYCST", "CONSTRAINT_SCHEMA", "CONSTRAINT_NAME", "CONSTRAINT_NAME, ORDINAL_POSITION"},
    {"SYSREFCST", "QSYS2.SYSREFCST", "CONSTRAINT_SCHEMA", "CONSTRAINT_NAME", "CONSTRAINT_NAME"},
    {"SYSINDEXES", "QSYS2.SYSINDEXES", "INDEX_SCHEMA", "INDEX_NAME", "INDEX_NAME"},
    {"SYSKEYS", "QSYS2.SYSKEYS", "INDEX_SCHEMA", "INDEX_NAME", "INDEX_NAME, ORDINAL_POSITION"},
    {"QADBKFLD", "QSYS.QADBKFLD", "DBKLIB", "DBKFIL", "DBKFIL, DBKPOS"},
};

// The SQL and system names of a file, by its system name.
const char *const TableNames = "SELECT TABLE_NAME, SYSTEM_TABLE_NAME FROM QSYS2.SYSTABLES"
                               " WHERE SYSTEM_TABLE_SCHEMA = ? AND SYSTEM_TABLE_NAME = ?";

const CatalogQuery *catalogQuery(const QString &section)
{
    for (const CatalogQuery &q : catalogQueries)
        if (section == QLatin1String(q.section))
            return &q;
    return nullptr;
}

// One bracketed section of an expected file: its kind, its argument, the column line and rows.
struct Section {
    int line = 0;
    QString kind;
    QString argument;
    QStringList columns;
    QStringList rows;
};

struct Expected {
    QString library;
    QString pending; // why IBM i's result cannot come yet; the case is then expected to differ
    QList<Section> sections;
    QStringList problems; // of the expected file itself
};

Expected readExpected(const QString &path)
{
    Expected e;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        e.problems << QStringLiteral("cannot read %1").arg(path);
        return e;
    }
    static const QRegularExpression header(QStringLiteral("^\\[(\\w+)(?:\\s+(.*))?\\]$"));
    int number = 0;
    for (const QString &raw : QString::fromUtf8(file.readAll()).split(u'\n')) {
        ++number;
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (const QRegularExpressionMatch m = header.match(line); m.hasMatch()) {
            e.sections.append({number, m.captured(1).toUpper(), m.captured(2).trimmed(), {}, {}});
        } else if (e.sections.isEmpty() && line.startsWith(QLatin1String("library "))) {
            e.library = line.mid(8).trimmed().toUpper();
        } else if (e.sections.isEmpty() && line.startsWith(QLatin1String("pending "))) {
            e.pending = line.mid(8).trimmed();
        } else if (e.sections.isEmpty()) {
            e.problems << QStringLiteral("line %1: a row before any section").arg(number);
        } else {
            Section &s = e.sections.last();
            // SQL and ERRORS sections have rows only; the others start with their column line.
            if (s.columns.isEmpty() && s.kind != u"SQL" && s.kind != u"ERRORS")
                s.columns = line.split(u'|');
            else
                s.rows << line;
        }
    }
    if (e.library.isEmpty())
        e.problems << QStringLiteral("no \"library\" line");
    return e;
}

// Null shows as "-"; trailing blanks are the padding of a CHAR column, leading ones count.
QString cellText(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("-");
    QString text = v.toString();
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

QStringList rowTexts(db::Connection &c, const QString &sql, const db::Params &params = {})
{
    QStringList out;
    for (const db::Row &r : testsupport::rows(c, sql, params)) {
        QStringList cells;
        for (const QVariant &v : r)
            cells << cellText(v);
        out << cells.join(u'|');
    }
    return out;
}

// "expected" and "actual" rows side by side, each row that differs named.
QStringList rowDifferences(const QString &where, const QStringList &expected, const QStringList &actual)
{
    QStringList out;
    for (qsizetype i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        const QString want = i < expected.size() ? expected[i] : QStringLiteral("(no row)");
        const QString got = i < actual.size() ? actual[i] : QStringLiteral("(no row)");
        if (want != got)
            out << QStringLiteral("%1 row %2:\n    expected %3\n    actual   %4").arg(where).arg(i + 1).arg(want, got);
    }
    return out;
}

// A source member, with the CL command that creates its file.
struct Step {
    QString fileName; // in the case's directory
    QString member;
    QString kind; // pf, lf or sql
};

QList<Step> stepsOf(const QDir &dir)
{
    QList<Step> steps;
    static const QRegularExpression name(QStringLiteral("^\\d+_(\\w+)\\.(pf|lf|sql)$"));
    for (const QString &f : dir.entryList(QDir::Files, QDir::Name))
        if (const QRegularExpressionMatch m = name.match(f); m.hasMatch())
            steps.append({f, m.captured(1).toUpper(), m.captured(2)});
    return steps;
}

QStringList linesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class TstCorpus : public QObject {
    Q_OBJECT

private:
    testsupport::DataDir m_dir;
    std::unique_ptr<emu::EmuConnection> m_c;

    // The message id a statement ends with; empty on success.
    QString run(const QString &sql)
    {
        try {
            if (sqltext::returnsRows(sql))
                testsupport::rows(*m_c, sql);
            else
                m_c->executeDirect(sql);
        } catch (const db::DatabaseError &e) {
            return e.messageId().isEmpty() ? e.message().left(80) : e.messageId();
        }
        return {};
    }
    QString cl(const QString &command) { return run(qcmdexc(command)); }

    // Writes a member through an alias, as the product's upload does.
    QString upload(const QString &library, const QString &member, const QStringList &lines)
    {
        if (const QString id = cl(QStringLiteral("ADDPFM FILE(%1/QDDSSRC) MBR(%2)").arg(library, member)); !id.isEmpty())
            return id;
        m_c->executeDirect(QStringLiteral("CREATE ALIAS QTEMP.CORPUS FOR %1.QDDSSRC(%2)").arg(library, member));
        int seq = 0;
        for (const QString &l : lines)
            m_c->executeDirect(QStringLiteral("INSERT INTO QTEMP.CORPUS (SRCSEQ, SRCDAT, SRCDTA) VALUES (?, 0, ?)"),
                               db::Params{++seq, l});
        m_c->executeDirect(QStringLiteral("DROP ALIAS QTEMP.CORPUS"));
        return {};
    }

    // Replays the case's members in name order; each outcome is "step|message id" ("" for
    // success), statement steps numbered within their script ("02_ORDERS.sql:3").
    QStringList replay(const QDir &dir, const QString &library)
    {
        QStringList outcomes;
        for (const Step &s : stepsOf(dir)) {
            const QString path = dir.filePath(s.fileName);
            if (s.kind == u"sql") {
                const QStringList statements = sqltext::splitStatements(linesOf(path).join(u'\n'));
                for (qsizetype i = 0; i < statements.size(); ++i)
                    outcomes << QStringLiteral("%1:%2|%3").arg(s.fileName).arg(i + 1).arg(run(statements[i]));
                continue;
            }
            QString id = upload(library, s.member, linesOf(path));
            if (id.isEmpty())
                id = cl(QStringLiteral("%1 FILE(%2/%3) SRCFILE(%2/QDDSSRC)")
                            .arg(s.kind == u"pf" ? QLatin1String("CRTPF") : QLatin1String("CRTLF"), library, s.member));
            outcomes << QStringLiteral("%1|%2").arg(s.fileName, id);
        }
        return outcomes;
    }

    // A fresh library for the case (nothing of an earlier run stays), its members replayed;
    // the steps that did not end as the ERRORS section says.
    QStringList replayCase(const QDir &dir, const Expected &expected)
    {
        if (stepsOf(dir).isEmpty())
            return {QStringLiteral("a case without sources")};
        cl(QStringLiteral("DLTLIB LIB(%1)").arg(expected.library));
        QStringList commands{QStringLiteral("CRTLIB LIB(%1)")};
        // A source file only for DDS: it would show in the library's catalogue rows.
        for (const Step &s : stepsOf(dir))
            if (s.kind != u"sql" && commands.size() == 1)
                commands << QStringLiteral("CRTSRCPF FILE(%1/QDDSSRC) RCDLEN(112)");
        for (const QString &command : std::as_const(commands))
            if (const QString id = cl(command.arg(expected.library)); !id.isEmpty())
                return {command.arg(expected.library) + QStringLiteral(" failed with ") + id};
        // Steps must succeed unless the ERRORS section names the message IBM i ends them with.
        QMap<QString, QString> refusals;
        for (const Section &s : expected.sections)
            if (s.kind == u"ERRORS")
                for (const QString &r : s.rows)
                    refusals.insert(r.section(u'|', 0, 0), r.section(u'|', 1));
        QStringList differences;
        for (const QString &outcome : replay(dir, expected.library)) {
            const QString step = outcome.section(u'|', 0, 0);
            const QString id = outcome.section(u'|', 1);
            if (id != refusals.value(step))
                differences << QStringLiteral("%1: expected %2, got %3")
                                   .arg(step, refusals.value(step, QStringLiteral("success")),
                                        id.isEmpty() ? QStringLiteral("success") : id);
        }
        return differences;
    }

    QStringList compare(const Section &s, const QString &library)
    {
        const QString where = QStringLiteral("[%1 %2] (line %3)").arg(s.kind, s.argument).arg(s.line);
        static const QRegularExpression columnName(QStringLiteral("^[A-Z][A-Z0-9_]*$"));
        for (const QString &c : s.columns)
            if (!columnName.match(c).hasMatch())
                return {where + QStringLiteral(": \"%1\" is not a column name").arg(c)};
        const QString columns = s.columns.join(QLatin1String(", "));
        try {
            if (s.kind == u"SQL")
                return rowDifferences(where, s.rows, rowTexts(*m_c, s.argument));
            if (s.kind == u"DSPFFD") {
                const QString id = cl(QStringLiteral("DSPFFD FILE(%1/%2) OUTPUT(*OUTFILE) OUTFILE(QTEMP/CORPFFD)")
                                          .arg(library, s.argument));
                if (!id.isEmpty())
                    return {where + QStringLiteral(": DSPFFD failed with ") + id};
                return rowDifferences(where, s.rows,
                                      rowTexts(*m_c, QStringLiteral("SELECT %1 FROM QTEMP.CORPFFD ORDER BY WHFOBO")
                                                         .arg(columns)));
            }
            const CatalogQuery *q = catalogQuery(s.kind);
            if (!q)
                return {where + QStringLiteral(": no such section")};
            QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                              .arg(columns, QLatin1String(q->from), QLatin1String(q->schemaColumn));
            db::Params params{library};
            if (s.argument != u"*") {
                sql += QStringLiteral(" AND %1 = ?").arg(QLatin1String(q->nameColumn));
                params.add(s.argument);
            }
            sql += QStringLiteral(" ORDER BY ") + QLatin1String(q->order);
            return rowDifferences(where, s.rows, rowTexts(*m_c, sql, params));
        } catch (const db::DatabaseError &e) {
            return {where + QStringLiteral(": the query failed: %1 %2").arg(e.messageId(), e.message())};
        }
    }

private slots:
    void initTestCase() { m_c = testsupport::connectEmbedded(m_dir.path()); }

    void replay_data()
    {
        QTest::addColumn<QString>("path");
        const QDir corpus(QStringLiteral(CORPUS_DIR));
        const QStringList cases = corpus.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        QVERIFY2(cases.size() >= 24, "the corpus has gone missing");
        for (const QString &c : cases)
            QTest::newRow(qPrintable(c)) << corpus.filePath(c);
    }

    void replay()
    {
        QFETCH(QString, path);
        const QDir dir(path);
        const Expected expected = readExpected(dir.filePath(QStringLiteral("expected.txt")));
        QVERIFY2(expected.problems.isEmpty(), qPrintable(expected.problems.join(u'\n')));
        QStringList differences = replayCase(dir, expected);
        for (const Section &s : expected.sections)
            if (s.kind != u"ERRORS")
                differences << compare(s, expected.library);
        if (!expected.pending.isEmpty())
            QEXPECT_FAIL("", qPrintable(expected.pending), Continue);
        QVERIFY2(differences.isEmpty(),
                 qPrintable(QStringLiteral("%1 difference(s):\n").arg(differences.size()) + differences.join(u'\n')));
    }

    // The generators' source of a corpus file with SQL names runs again on the host, into a
    // library of its own, and gives the file its names back: DDS through CRTPF (ALIAS), DDL
    // statement by statement (FOR COLUMN, FOR SYSTEM NAME).
    void generatedSourceReplays_data()
    {
        QTest::addColumn<QString>("corpusCase");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("dds");
        for (const bool dds : {true, false}) {
            const char *kind = dds ? "DDS" : "DDL";
            QTest::addRow("%s of DDS aliases", kind) << "dds_alias" << "ORDHDR" << dds;
            QTest::addRow("%s of a Generate SQL table", kind) << "sql_gensql_table" << "CUSTMAST" << dds;
            QTest::addRow("%s of generated system names", kind) << "sql_long_names" << "CUSTO00001" << dds;
        }
    }

    void generatedSourceReplays()
    {
        QFETCH(QString, corpusCase);
        QFETCH(QString, file);
        QFETCH(bool, dds);
        const QDir dir(QStringLiteral(CORPUS_DIR "/") + corpusCase);
        const Expected expected = readExpected(dir.filePath(QStringLiteral("expected.txt")));
        const QString lib = expected.library;
        const QStringList failed = replayCase(dir, expected);
        QVERIFY2(failed.isEmpty(), qPrintable(failed.join(u'\n')));

        QCOMPARE(cl(QStringLiteral("DSPFFD FILE(%1/%2) OUTPUT(*OUTFILE) OUTFILE(QTEMP/DSPFFD)").arg(lib, file)),
                 QString());
        auto cursor = m_c->openCursor(QString::fromLatin1(host::FieldRecordSelect));
        const QList<host::FieldRecord> fields = host::ReadFieldRecords(*cursor);
        cursor->close();
        const QStringList names = rowTexts(*m_c, QString::fromLatin1(TableNames), {lib, file});
        QCOMPARE(names.size(), 1);
        const QString sqlTable = names.first().section(u'|', 0, 0);

        const QString again = QStringLiteral("CRPAGAIN");
        cl(QStringLiteral("DLTLIB LIB(%1)").arg(again));
        QCOMPARE(cl(QStringLiteral("CRTLIB LIB(%1)").arg(again)), QString());
        QStringList lines;
        if (dds) {
            host::GenerateDDS(fields, lines, lib, file, true, false);
            QCOMPARE(cl(QStringLiteral("CRTSRCPF FILE(%1/QDDSSRC) RCDLEN(112)").arg(again)), QString());
            QCOMPARE(upload(again, file, lines), QString());
            QCOMPARE(cl(QStringLiteral("CRTPF FILE(%1/%2) SRCFILE(%1/QDDSSRC)").arg(again, file)), QString());
        } else {
            host::GenerateDDL(fields, lines, again, file, true, sqlTable);
            QStringList statements;
            host::SplitStatements(lines.join(QLatin1String("\r\n")), statements);
            for (const QString &statement : std::as_const(statements)) {
                const QString id = run(statement);
                QVERIFY2(id.isEmpty(), qPrintable(id + QStringLiteral(" in ") + statement));
            }
            QCOMPARE(rowTexts(*m_c, QString::fromLatin1(TableNames), {again, file}), names);
        }
        // DDS keeps the names (a varying field comes back fixed, DDS having no VARLEN written);
        // DDL the types as well.
        const QString columns = dds ? QStringLiteral("SYSTEM_COLUMN_NAME, COLUMN_NAME")
                                    : QStringLiteral("SYSTEM_COLUMN_NAME, COLUMN_NAME, DATA_TYPE, LENGTH, NUMERIC_SCALE,"
                                                     " IS_NULLABLE");
        const QString sql = QStringLiteral("SELECT %1 FROM QSYS2.SYSCOLUMNS WHERE SYSTEM_TABLE_SCHEMA = ?"
                                           " AND SYSTEM_TABLE_NAME = ? ORDER BY ORDINAL_POSITION")
                                .arg(columns);
        const QStringList before = rowTexts(*m_c, sql, {lib, file});
        QVERIFY(!before.isEmpty());
        QCOMPARE(rowTexts(*m_c, sql, {again, file}), before);
    }
};

QTEST_GUILESS_MAIN(TstCorpus)
#include "tst_corpus.moc"
