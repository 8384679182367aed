// DDS physical files that refer to other files (REF, REFFLD, FORMAT) and carry ALIAS,
// EDTCDE and EDTWRD, created by CRTPF through QCMDEXC and read back with DSPFFD.
#include "emulator/emuclient.h"
#include "testsupport.h"

using testsupport::errorId;
using testsupport::qcmdexc;
using testsupport::rows;
using testsupport::value;

namespace {

// A positional entry: name type in 17, name in 19-28, reference in 29, length right-aligned
// in 30-34 (also +n / -n), data type in 35, decimals in 36-37 and keywords from 45.
QString entry(QChar nameType, const QString &name, QChar ref, const QString &length, QChar type,
              const QString &decimals, const QString &keywords)
{
    // Builds one fixed-column DDS line from 44 positions plus keywords. The pieces add up as 6 ("
    // A") + 10 blanks = 16, then the name type at 17, a blank at 18, the name at 19-28, R at 29,
    // the length at 30-34, the type at 35, the decimals at 36-37 and 7 blanks to 44. Neither
    // justify call cuts its input, so a name over 10 characters or a length over 5 would shift
    // every later column.
    return QStringLiteral("     A") + QString(10, u' ') + nameType + u' ' + name.leftJustified(10) + ref
           + length.rightJustified(5) + type + decimals.rightJustified(2) + QString(7, u' ') + keywords;
}

// A plain field: no R in position 29. The type and decimals stay blank unless given, and any
// keywords begin at position 45.
QString field(const QString &name, const QString &length, QChar type = u' ', const QString &decimals = QString(),
              const QString &keywords = QString())
{
    // With an empty keywords argument the line ends at position 44, so callers can append keyword
    // text to the result and it still starts at 45.
    return entry(u' ', name, u' ', length, type, decimals, keywords);
}

// A field with R in position 29; what it states overrides the referenced field.
QString refField(const QString &name, const QString &keywords = QString(), const QString &length = QString(),
                 QChar type = u' ', const QString &decimals = QString())
{
    // Unlike field(), keywords come before length here, because most reference rows only add
    // keywords. A blank length, type or decimals position leaves the referenced value in force.
    return entry(u' ', name, u'R', length, type, decimals, keywords);
}

// A record format line: R in position 17, with positions 29-37 blank. File-level keywords such as
// FORMAT go on the same line.
QString record(const QString &name, const QString &keywords = QString())
{
    return entry(u'R', name, u' ', QString(), u' ', QString(), keywords);
}

// A key line: K in position 17 and nothing else, so the key takes its attributes from the field of
// that name.
QString key(const QString &name)
{
    // The name goes through leftJustified(10) in entry(), so key names follow the same 10-position
    // limit as field names.
    return entry(u'K', name, u' ', QString(), u' ', QString(), QString());
}

// A keyword-only line: 6 + 38 characters put the text at position 45, and no name is set. Placed
// before the record line it holds file-level keywords such as REF or UNIQUE. Placed after a field
// it adds keywords to that field.
QString keywords(const QString &text)
{
    return QStringLiteral("     A") + QString(38, u' ') + text;
}

// Points at REFLIB/FLDREF, which initTestCase compiles from fieldReferenceFile before any case
// runs.
const QString RefFile = QStringLiteral("REF(REFLIB/FLDREF)");

// The field reference file every case refers to.
const QStringList fieldReferenceFile = {
    record(QStringLiteral("FLDREFR"), QStringLiteral("TEXT('Field reference')")),
    field(QStringLiteral("CUSTNO"), QStringLiteral("7"), u'S', QStringLiteral("0"),
          QStringLiteral("TEXT('Customer number')")),
    keywords(QStringLiteral("COLHDG('Customer' 'Number')")),
    keywords(QStringLiteral("EDTCDE(Z) ALIAS(CUSTOMER_NUMBER)")),
    field(QStringLiteral("NAME"), QStringLiteral("30"), u' ', QString(), QStringLiteral("TEXT('Name') COLHDG('Name')")),
    field(QStringLiteral("AMOUNT"), QStringLiteral("11"), u'P', QStringLiteral("2"), QStringLiteral("TEXT('Amount')")),
    keywords(QStringLiteral("EDTWRD('   ,   ,  0.  -')")),
    field(QStringLiteral("COUNT"), QStringLiteral("9"), u'B', QStringLiteral("0")),
    field(QStringLiteral("NOTE"), QStringLiteral("40"), u' ', QString(), QStringLiteral("VARLEN")),
    field(QStringLiteral("DUEDATE"), QString(), u'L', QString(), QStringLiteral("TEXT('Date')")),
    field(QStringLiteral("RATE"), QStringLiteral("9"), u'F', QStringLiteral("4"), QStringLiteral("FLTPCN(*DOUBLE)")),
};

// The DSPFFD columns every case compares, joined with '|'.
const QString FfdColumns = QStringLiteral("WHFLDI, WHFLDT, WHFLDB, WHFLDD, WHFLDP, WHALIS, WHECDE, WHEWRD, WHFTXT, "
                                          "WHCHD1, WHCHD2, WHVARL");

} // namespace

// Every case runs on one embedded connection. initTestCase must build REFLIB/FLDREF first, because
// the data-driven cases refer to it. Each data row compiles into a fresh member, so no case sees
// another row's file.
class TstDdsReference : public QObject {
    Q_OBJECT

private:
    // The data directory that the embedded connection stores its system in.
    testsupport::DataDir m_dir;
    std::unique_ptr<emu::EmuConnection> m_c;
    // Shared by all data-driven cases through nextMember, so member names never repeat within a
    // run.
    int m_members = 0;

    // Wraps the command in QCMDEXC and gives back only its error id. An empty result means
    // success, which is why the callers compare against QString().
    QString run(const QString &command) { return errorId(*m_c, qcmdexc(command)); }

    // Writes source lines into a new member of WORK/QDDSSRC through an alias, as the upload does.
    void writeMember(const QString &member, const QStringList &lines)
    {
        // The member must exist before the alias can name it, so ADDPFM comes first.
        QCOMPARE(run(QStringLiteral("ADDPFM FILE(WORK/QDDSSRC) MBR(%1) SRCTYPE(PF)").arg(member)), QString());
        // SQL cannot address a member directly, so the alias gives a table name for this one
        // member.
        m_c->executeDirect(QStringLiteral("CREATE ALIAS QTEMP.UPLOAD FOR WORK.QDDSSRC(%1)").arg(member));
        // Sequence numbers start at 1 and follow the order of the lines, which keeps them in
        // source order.
        int seq = 0;
        for (const QString &l : lines) {
            // On failure QVERIFY2 returns from writeMember, so lines after an overlong one are
            // never written. This is why the 31-character alias row spreads its keyword over two
            // lines.
            QVERIFY2(l.size() <= 80, qPrintable(l)); // a source line holds 80 characters
            m_c->executeDirect(QStringLiteral("INSERT INTO QTEMP.UPLOAD (SRCSEQ, SRCDAT, SRCDTA) VALUES (?, 0, ?)"),
                               db::Params{++seq, l});
        }
        // Drops the alias so the next call can create QTEMP.UPLOAD again under the same name.
        m_c->executeDirect(QStringLiteral("DROP ALIAS QTEMP.UPLOAD"));
    }

    // Compiles the lines into WORK/<member>; returns CPF7302's text (with the diagnostics)
    // when CRTPF refuses the source, or an empty text.
    QString create(const QString &member, const QStringList &lines)
    {
        writeMember(member, lines);
        // CRTPF goes through executeDirect instead of run(), because the caught error carries the
        // full message text with the compiler diagnostics, and refusedSources searches that text
        // for a CPD id.
        try {
            m_c->executeDirect(qcmdexc(QStringLiteral("CRTPF FILE(WORK/%1) SRCFILE(WORK/QDDSSRC)").arg(member)));
        } catch (const db::DatabaseError &e) {
            // The result looks like "CPF7302 <text>". refusedSources checks both the prefix and
            // the CPD id inside the text.
            return e.messageId() + u' ' + e.text();
        }
        return QString();
    }

    // The counter is zero-padded to three digits: the first call gives M001, the 12th gives M012.
    // The name serves as both member and file name, and member + 'R' gives the record name, for
    // example M001R.
    QString nextMember() { return QStringLiteral("M%1").arg(++m_members, 3, 10, QLatin1Char('0')); }

    // The DSPFFD rows of a file, one '|'-joined text of FfdColumns each.
    QStringList ffd(const QString &lib, const QString &file)
    {
        // DSPFFD writes into QTEMP/FFD. Several cases read QTEMP.FFD again after calling ffd,
        // relying on this outfile from the most recent call. On failure a single marker row comes
        // back, so row-count checks fail visibly.
        if (run(QStringLiteral("DSPFFD FILE(%1/%2) OUTPUT(*OUTFILE) OUTFILE(QTEMP/FFD)").arg(lib, file)) != QString())
            return {QStringLiteral("DSPFFD failed")};
        QStringList out;
        // The columns come back in FfdColumns order: name, type, buffer length, digits, decimals,
        // alias, edit code, edit word, text, the two headings and varying flag.
        for (const db::Row &r : rows(*m_c, QStringLiteral("SELECT %1 FROM QTEMP.FFD").arg(FfdColumns))) {
            QStringList cells;
            for (const QVariant &v : r) {
                QString cell = v.toString();
                while (cell.endsWith(u' '))
                    cell.chop(1); // edit words keep their leading blanks
                cells << cell;
            }
            // Empty columns become adjacent bars: "||" in an expected row means an empty alias,
            // edit code or edit word.
            out << cells.join(u'|');
        }
        return out;
    }

private slots:
    // The order matters. The connection comes first, then both libraries, then the source file
    // that every member goes into, and last the reference file that all REF and REFFLD lines name.
    void initTestCase()
    {
        m_c = testsupport::connectEmbedded(m_dir.path());
        QCOMPARE(run(QStringLiteral("CRTLIB LIB(WORK)")), QString());
        QCOMPARE(run(QStringLiteral("CRTLIB LIB(REFLIB)")), QString());
        QCOMPARE(run(QStringLiteral("CRTSRCPF FILE(WORK/QDDSSRC)")), QString());
        writeMember(QStringLiteral("FLDREF"), fieldReferenceFile);
        // The source carries no REF of its own, so this build depends only on the member just
        // written.
        QCOMPARE(run(QStringLiteral("CRTPF FILE(REFLIB/FLDREF) SRCFILE(WORK/QDDSSRC)")), QString());
    }

    void referenceFile()
    {
        // The reference file itself shows what its keywords stored.
        const QStringList rows = ffd(QStringLiteral("REFLIB"), QStringLiteral("FLDREF"));
        // There is one row per field of the source: CUSTNO, NAME, AMOUNT, COUNT, NOTE, DUEDATE and
        // RATE, so index 0 is CUSTNO and index 2 is AMOUNT.
        QCOMPARE(rows.size(), 7);
        // Zoned 7,0 takes a 7-byte buffer. ALIAS and EDTCDE(Z) from the continuation line are
        // stored with the field, and both COLHDG parts land in WHCHD1 and WHCHD2.
        QCOMPARE(rows[0], QStringLiteral("CUSTNO|S|7|7|0|CUSTOMER_NUMBER|Z||Customer number|Customer|Number|N"));
        // Packed 11 digits takes 11/2 + 1 = 6 bytes. The edit word is stored with its quotes, and
        // ffd keeps its inner blanks intact.
        QCOMPARE(rows[2], QStringLiteral("AMOUNT|P|6|11|2|||'   ,   ,  0.  -'|Amount|||N"));
    }

    void referencedFields_data()
    {
        // Each row's fields follow a REF line and a record line that referencedFields adds itself.
        QTest::addColumn<QStringList>("fields"); // after the REF line and the record line
        QTest::addColumn<QString>("expected");   // DSPFFD row of the last field
        auto row = [](const char *name, const QStringList &fields, const char *expected) {
            QTest::newRow(name) << fields << QString::fromLatin1(expected);
        };
        // Short names for the three reference fields most rows build on.
        const QString c = QStringLiteral("CUSTNO"), n = QStringLiteral("NAME"), a = QStringLiteral("AMOUNT");

        // With nothing stated beside the R, every stored attribute, including alias and editing,
        // comes from CUSTNO.
        row("same name", {refField(c)}, "CUSTNO|S|7|7|0|CUSTOMER_NUMBER|Z||Customer number|Customer|Number|N");
        // REFFLD lets a new name take CUSTNO's attributes. The alias travels with it even though
        // the field name changes.
        row("REFFLD under another name", {refField(QStringLiteral("CUST"), QStringLiteral("REFFLD(CUSTNO)"))},
            "CUST|S|7|7|0|CUSTOMER_NUMBER|Z||Customer number|Customer|Number|N");
        // A relative length adds to the referenced one: 30 + 10 = 40.
        row("length increased", {refField(n, {}, QStringLiteral("+10"))}, "NAME|A|40|0|0||||Name|Name||N");
        // A negative relative length subtracts: 30 - 5 = 25.
        row("length decreased", {refField(n, {}, QStringLiteral("-5"))}, "NAME|A|25|0|0||||Name|Name||N");
        // An absolute length of 50 replaces 30. TEXT replaces the text but leaves the inherited
        // heading alone.
        row("length and text replaced", {refField(n, QStringLiteral("TEXT('Long name')"), QStringLiteral("50"))},
            "NAME|A|50|0|0||||Long name|Name||N");
        // The new COLHDG replaces both heading lines, while the text stays inherited.
        row("headings replaced", {refField(n, QStringLiteral("COLHDG('Full' 'name')"))},
            "NAME|A|30|0|0||||Name|Full|name|N");
        // Relative decimals: 2 + 2 = 4. The 11 digits and 6-byte buffer stay as they were.
        row("decimals increased", {refField(a, {}, QString(), u' ', QStringLiteral("+2"))},
            "AMOUNT|P|6|11|4|||'   ,   ,  0.  -'|Amount|||N");
        // Packed 15 digits needs 15/2 + 1 = 8 bytes, and the inherited edit word is kept.
        row("digits and decimals replaced", {refField(a, {}, QStringLiteral("15"), u' ', QStringLiteral("3"))},
            "AMOUNT|P|8|15|3|||'   ,   ,  0.  -'|Amount|||N");
        // The same 11 digits in zoned form need one byte per digit, so the buffer becomes 11.
        row("packed made zoned", {refField(a, {}, QString(), u'S')}, "AMOUNT|S|11|11|2|||'   ,   ,  0.  -'|Amount|||N");
        // Editing does not outlive a change to character; the alias does.
        row("zoned made character", {refField(c, {}, QString(), u'A')},
            "CUSTNO|A|7|0|0|CUSTOMER_NUMBER|||Customer number|Customer|Number|N");
        // EDTCDE(J) replaces the inherited Z, and the alias still comes through.
        row("edit code replaced", {refField(c, QStringLiteral("EDTCDE(J)"))},
            "CUSTNO|S|7|7|0|CUSTOMER_NUMBER|J||Customer number|Customer|Number|N");
        // WHECDE stores the code and its fill character together as "1*". Giving an edit code
        // drops the inherited edit word.
        row("edit code with asterisk fill", {refField(a, QStringLiteral("EDTCDE(1 *)"))},
            "AMOUNT|P|6|11|2||1*||Amount|||N");
        // In an edit word each blank and the 0 stand for one digit: here 1 + 6 = 7, matching
        // CUSTNO's 7 digits. The edit word clears the inherited edit code.
        row("edit word replaces edit code", {refField(c, QStringLiteral("EDTWRD('0      ')"))},
            "CUSTNO|S|7|7|0|CUSTOMER_NUMBER||'0      '|Customer number|Customer|Number|N");
        // Only the alias changes; the edit code Z is still inherited.
        row("alias replaced", {refField(c, QStringLiteral("ALIAS(CUST_NO)"))},
            "CUSTNO|S|7|7|0|CUST_NO|Z||Customer number|Customer|Number|N");
        // Binary with 9 digits takes a 4-byte buffer.
        row("binary", {refField(QStringLiteral("COUNT"))}, "COUNT|B|4|9|0|||||||N");
        // VARLEN adds a 2-byte length prefix, so 40 becomes 42 and WHVARL shows Y.
        row("variable length", {refField(QStringLiteral("NOTE"))}, "NOTE|A|42|0|0|||||||Y");
        // A date field has no length in the source, but DSPFFD shows a 10-byte buffer.
        row("date", {refField(QStringLiteral("DUEDATE"))}, "DUEDATE|L|10|0|0||||Date|||N");
        // FLTPCN(*DOUBLE) gives an 8-byte buffer and 17 digits. DSPFFD shows decimals 0 rather
        // than the 4 in the source.
        row("double float", {refField(QStringLiteral("RATE"))}, "RATE|F|8|17|0|||||||N");
        // The file named in REFFLD is used instead of the REF line's file.
        row("file on REFFLD", {refField(QStringLiteral("LONGNAME"), QStringLiteral("REFFLD(NAME REFLIB/FLDREF)"))},
            "LONGNAME|A|30|0|0||||Name|Name||N");
        // A format-qualified field name, FLDREFR/NAME, picks the field out of that record format.
        row("record format on REFFLD",
            {refField(QStringLiteral("NAME2"), QStringLiteral("REFFLD(FLDREFR/NAME REFLIB/FLDREF)"))},
            "NAME2|A|30|0|0||||Name|Name||N");
        // QADSPFFD has no library here, so it is found through the library list. WHFLDI carries no
        // text or headings.
        row("model file through the library list",
            {refField(QStringLiteral("FIELD"), QStringLiteral("REFFLD(WHFLDI QADSPFFD)"))},
            "FIELD|A|10|0|0|||||||N");
        // *SRC refers to BASE, defined earlier in the same source. There are two fields, so two
        // rows; the last one, packed 5 digits, needs 3 bytes.
        row("field of this source",
            {field(QStringLiteral("BASE"), QStringLiteral("5"), u'P', QStringLiteral("2"), QStringLiteral("TEXT('b')")),
             refField(QStringLiteral("COPY"), QStringLiteral("REFFLD(BASE *SRC)"))},
            "COPY|P|3|5|2||||b|||N");
        // A field of a system file, taken with an explicit QSYS library.
        row("system model file", {refField(QStringLiteral("LENGTH"), QStringLiteral("REFFLD(WHFLDB QSYS/QADSPFFD)"))},
            "LENGTH|S|5|5|0|||||||N");
        // Not a reference: an edit word of 6 blanks for 6 digits, with no edit code.
        row("edit word of a date", {field(QStringLiteral("D6"), QStringLiteral("6"), u'S', QStringLiteral("0"),
                                           QStringLiteral("EDTWRD('  /  /  ')"))},
            "D6|S|6|6|0|||'  /  /  '||||N");
        // An alias of 26 characters is accepted, and at 44 + 33 = 77 characters the line fits the
        // 80-character source record.
        row("own alias", {field(QStringLiteral("F1"), QStringLiteral("10"), u' ', QString(),
                                QStringLiteral("ALIAS(FIRST_FIELD_OF_THE_RECORD_)"))},
            "F1|A|10|0|0|FIRST_FIELD_OF_THE_RECORD_||||||N");
    }

    // Each row builds its own file from a REF line, a record named after the member and the row's
    // fields, then checks the DSPFFD row of the last field.
    void referencedFields()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, expected);
        const QString member = nextMember();
        const QString problem = create(
            member, QStringList{keywords(RefFile), record(member + u'R')} + fields);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        const QStringList rows = ffd(QStringLiteral("WORK"), member);
        // Each field yields exactly one DSPFFD row, so a row with two source fields expects two
        // rows.
        QCOMPARE(rows.size(), fields.size());
        QCOMPARE(rows.last(), expected);
    }

    // Covers the four ways a field gets its attributes: a REF match by name, its own definition,
    // REFFLD to another name, *SRC, and a system file.
    void referenceShown()
    {
        // DSPFFD names the library, file, format and field each field took its attributes from.
        const QString problem =
            create(QStringLiteral("REFSHOW"),
                   {keywords(RefFile), record(QStringLiteral("REFSHOWR")), refField(QStringLiteral("CUSTNO")),
                    field(QStringLiteral("OWN"), QStringLiteral("5")),
                    refField(QStringLiteral("CNAME"), QStringLiteral("REFFLD(NAME)")),
                    refField(QStringLiteral("COPY"), QStringLiteral("REFFLD(OWN *SRC)")),
                    refField(QStringLiteral("LEN"), QStringLiteral("REFFLD(WHFLDB QSYS/QADSPFFD)"))});
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // Besides counting the fields, this call leaves the outfile in QTEMP/FFD for the query
        // that follows.
        QCOMPARE(ffd(QStringLiteral("WORK"), QStringLiteral("REFSHOW")).size(), 5);
        QStringList shown;
        // These columns are trimmed on both sides because none of them needs its leading blanks.
        for (const db::Row &r : rows(*m_c, QStringLiteral("SELECT WHFLDI, WHRLIB, WHRFIL, WHRFMT, WHRFLD FROM QTEMP.FFD"))) {
            QStringList cells;
            for (const QVariant &v : r)
                cells << v.toString().trimmed();
            shown << cells.join(u'|');
        }
        // OWN names no reference, so all four columns are empty. COPY through *SRC points at this
        // file's own library, file and format. LEN shows the system file's format, QWHDRFFD.
        QCOMPARE(shown, (QStringList{QStringLiteral("CUSTNO|REFLIB|FLDREF|FLDREFR|CUSTNO"), QStringLiteral("OWN||||"),
                                     QStringLiteral("CNAME|REFLIB|FLDREF|FLDREFR|NAME"),
                                     QStringLiteral("COPY|WORK|REFSHOW|REFSHOWR|OWN"),
                                     QStringLiteral("LEN|QSYS|QADSPFFD|QWHDRFFD|WHFLDB")}));
    }

    // Each row is a complete source that CRTPF must refuse, together with the CPD id expected
    // among its diagnostics. Missing files by REF, REFFLD or FORMAT all expect CPD7931.
    void refusedSources_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("id");
        auto row = [](const char *name, const QStringList &lines, const char *id) {
            QTest::newRow(name) << lines << QString::fromLatin1(id);
        };
        // The record line carries no REF. Rows that need the reference file add ref in front of
        // it.
        const QString r = record(QStringLiteral("RECR"));
        const QString ref = keywords(RefFile);
        // Both fields end at position 44, so appending keyword text puts it at position 45.
        const QString f5 = field(QStringLiteral("F5"), QStringLiteral("5"), u'P', QStringLiteral("0"));
        const QString a5 = field(QStringLiteral("A5"), QStringLiteral("5"));

        row("REF file missing", {keywords(QStringLiteral("REF(NOLIB/NOFILE)")), r, refField(QStringLiteral("NAME"))},
            "CPD7931");
        row("REFFLD file missing", {r, refField(QStringLiteral("NAME"), QStringLiteral("REFFLD(NAME WORK/NOFILE)"))},
            "CPD7931");
        row("REF file missing from the library list", {keywords(QStringLiteral("REF(NOFILE)")), r,
                                                        refField(QStringLiteral("NAME"))},
            "CPD7931");
        row("field missing", {ref, r, refField(QStringLiteral("NOSUCH"))}, "CPD7932");
        // BASE comes after COPY, and *SRC finds only fields defined earlier.
        row("source field below", {r, refField(QStringLiteral("COPY"), QStringLiteral("REFFLD(BASE *SRC)")), f5},
            "CPD7932");
        // With no REF line and no file in REFFLD, only source fields are searched, and there is no
        // NOSUCH among them.
        row("source field without a file", {r, refField(QStringLiteral("COPY"), QStringLiteral("REFFLD(NOSUCH)"))},
            "CPD7932");
        row("record format wrong",
            {r, refField(QStringLiteral("N"), QStringLiteral("REFFLD(OTHERR/NAME REFLIB/FLDREF)"))}, "CPD7933");
        row("REF record format wrong", {keywords(QStringLiteral("REF(REFLIB/FLDREF OTHERR)")), r,
                                         refField(QStringLiteral("NAME"))},
            "CPD7933");
        // Position 29 holds R, but there is nowhere to take the field from.
        row("R without REF or REFFLD", {r, refField(QStringLiteral("NAME"))}, "CPD7927");
        row("REFFLD without R", {r, field(QStringLiteral("N"), QStringLiteral("5"), u' ', QString(),
                                          QStringLiteral("REFFLD(NAME REFLIB/FLDREF)"))},
            "CPD7927");
        // A relative length has nothing to add to unless R is set.
        row("relative length without R", {r, field(QStringLiteral("N"), QStringLiteral("+5"))}, "CPD7910");
        // 30 - 30 = 0, which is below the smallest length of 1.
        row("length decreased below 1", {ref, r, refField(QStringLiteral("NAME"), {}, QStringLiteral("-30"))},
            "CPD7910");
        // 2 + 4 = 6 decimals exceed the 5 digits that were given.
        row("decimals above the digits",
            {ref, r, refField(QStringLiteral("AMOUNT"), {}, QStringLiteral("5"), u' ', QStringLiteral("+4"))},
            "CPD7911");
        row("alias starting with a digit", {r, a5 + QStringLiteral("ALIAS(1ST)")}, "CPD7934");
        // A '+' at the end continues the keyword on the next line. 20 + 11 = 31 characters, one
        // more than an alias may have, and each line stays under 80.
        row("alias of 31 characters",
            {r, a5, keywords(QStringLiteral("ALIAS(") + QString(20, u'X') + u'+'), keywords(QString(11, u'X') + u')')},
            "CPD7934");
        row("alias quoted", {r, a5 + QStringLiteral("ALIAS('FIRST')")}, "CPD7934");
        // The alias clashes with the name of a field defined before it; the next row puts that
        // field after the alias, and both are refused.
        row("alias naming another field", {r, f5, a5 + QStringLiteral("ALIAS(F5)")}, "CPD7934");
        row("field named like an alias", {r, a5 + QStringLiteral("ALIAS(F5)"), f5}, "CPD7934");
        row("alias twice", {r, a5 + QStringLiteral("ALIAS(SAME)"), f5 + QStringLiteral("ALIAS(SAME)")}, "CPD7934");
        row("alias of its own name", {r, a5 + QStringLiteral("ALIAS(A5)")}, "CPD7934");
        row("edit code on character", {r, a5 + QStringLiteral("EDTCDE(J)")}, "CPD7935");
        row("edit code on float", {r, field(QStringLiteral("F"), QStringLiteral("5"), u'F', QStringLiteral("0"),
                                            QStringLiteral("EDTCDE(J)"))},
            "CPD7935");
        row("edit code unknown", {r, f5 + QStringLiteral("EDTCDE(E)")}, "CPD7935");
        row("edit code lower case", {r, f5 + QStringLiteral("EDTCDE(j)")}, "CPD7935");
        // Fill characters are refused with edit code Z, and only '*' is accepted as a fill, per
        // the next row.
        row("fill on edit code Z", {r, f5 + QStringLiteral("EDTCDE(Z *)")}, "CPD7935");
        row("fill a letter", {r, f5 + QStringLiteral("EDTCDE(J X)")}, "CPD7935");
        row("edit code and edit word", {r, f5 + QStringLiteral("EDTCDE(J) EDTWRD('     ')")}, "CPD7935");
        row("edit word on character", {r, a5 + QStringLiteral("EDTWRD('     ')")}, "CPD7935");
        // 3 blanks stand for fewer than F5's 5 digits.
        row("edit word with too few positions", {r, f5 + QStringLiteral("EDTWRD('   ')")}, "CPD7935");
        // 1 + 3 + 2 blanks plus the 0 give 7 positions for 5 digits.
        row("edit word with too many positions", {r, f5 + QStringLiteral("EDTWRD(' ,   0.  ')")}, "CPD7935");
        row("edit word not quoted", {r, f5 + QStringLiteral("EDTWRD(ABC)")}, "CPD7921");
        // Mind the parameter order: length, then keywords, then optional decimals.
        auto typed = [](QChar type, const char *length, const char *keywords, const char *decimals = "") {
            return field(QStringLiteral("T1"), QString::fromLatin1(length), type, QString::fromLatin1(decimals),
                         QString::fromLatin1(keywords));
        };
        row("graphic with a single-byte CCSID", {r, typed(u'G', "5", "CCSID(37)")}, "CPD7921");
        row("DBCS-open with a single-byte CCSID", {r, typed(u'O', "5", "CCSID(37)")}, "CPD7921");
        row("CCSID option unknown", {r, typed(u'G', "5", "CCSID(13488 *FOO)")}, "CPD7921");
        row("CCSID *LEN without positions", {r, typed(u'G', "5", "CCSID(13488 *LEN)")}, "CPD7921");
        // 16383 is accepted in graphicAndDbcsOpen, so this is one past the limit.
        row("graphic too long", {r, typed(u'G', "16384", "CCSID(13488)")}, "CPD7910");
        // The limit for a varying graphic field is lower than the fixed one, 16383.
        row("varying graphic too long", {r, typed(u'G', "16371", "CCSID(13488) VARLEN")}, "CPD7910");
        // An empty length string leaves positions 30-34 blank, and this is not a reference.
        row("graphic length missing", {r, typed(u'G', "", "CCSID(13488)")}, "CPD7909");
        row("graphic with decimals", {r, typed(u'G', "5", "", "0")}, "CPD7911");
        row("DBCS-open with decimals", {r, typed(u'O', "5", "", "0")}, "CPD7911");
        row("FORMAT file missing", {record(QStringLiteral("FLDREFR"), QStringLiteral("FORMAT(REFLIB/NOFILE)"))},
            "CPD7931");
        // The record name must match the referenced file's format, FLDREFR; a key line alone is
        // not enough.
        row("FORMAT under another record name", {record(QStringLiteral("OTHERR"), QStringLiteral("FORMAT(REFLIB/FLDREF)")),
                                                 key(QStringLiteral("NAME"))},
            "CPD7936");
        // A FORMAT record may not list fields. Key lines are allowed, as sharedFormat shows.
        row("FORMAT with fields", {record(QStringLiteral("FLDREFR"), QStringLiteral("FORMAT(REFLIB/FLDREF)")), a5},
            "CPD7936");
        // FORMAT belongs on the record line, so on a field line it is refused.
        row("FORMAT on a field", {r, a5 + QStringLiteral("FORMAT(REFLIB/FLDREF)")}, "CPD7919");
    }

    // Every refused row must also leave no file behind.
    void refusedSources()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, id);
        const QString member = nextMember();
        const QString problem = create(member, lines);
        // The CPD id is searched anywhere in the text, because several diagnostics may come before
        // it.
        QVERIFY2(problem.startsWith(QLatin1String("CPF7302")) && problem.contains(id), qPrintable(problem));
        // SQL0204 on the SELECT shows that CRTPF created no file for the refused member.
        QCOMPARE(errorId(*m_c, QStringLiteral("SELECT * FROM WORK.%1").arg(member)), QStringLiteral("SQL0204"));
    }

    // There is no REF line here, so REFFLD without a file resolves against fields earlier in the
    // same source.
    void graphicAndDbcsOpen_data()
    {
        QTest::addColumn<QStringList>("lines"); // after the record line
        QTest::addColumn<QString>("expected");  // WHFLDT|WHFLDB|WHFLDG|WHCSID|WHVARL of the last field
        auto row = [](const char *name, const QStringList &lines, const char *expected) {
            QTest::newRow(name) << lines << QString::fromLatin1(expected);
        };
        auto g = [](const char *length, const char *keywords) {
            return field(QStringLiteral("G1"), QString::fromLatin1(length), u'G', QString(),
                         QString::fromLatin1(keywords));
        };
        auto o = [](const char *length, const char *keywords) {
            return field(QStringLiteral("O1"), QString::fromLatin1(length), u'O', QString(),
                         QString::fromLatin1(keywords));
        };
        // A graphic field of 10 characters takes 2 bytes each, giving a 20-byte buffer, and WHFLDG
        // keeps the 10.
        row("UCS-2", {g("10", "CCSID(13488)")}, "G|20|10|13488|N");
        // A display length in CCSID, with or without *LEN and *NOCONVERT, changes neither the
        // buffer nor the stored CCSID.
        row("UCS-2 with a display length", {g("10", "CCSID(13488 20)")}, "G|20|10|13488|N");
        row("UCS-2 with *LEN and *NOCONVERT", {g("10", "CCSID(13488 *LEN 30 *NOCONVERT)")}, "G|20|10|13488|N");
        // 2 × 100 + 2 length bytes = 202.
        row("UTF-16 varying", {g("100", "CCSID(1200) VARLEN")}, "G|202|100|1200|Y");
        // With no CCSID given, the field is stored with 65535.
        row("graphic without CCSID", {g("5", "")}, "G|10|5|65535|N");
        // 2 × 16383 = 32766, the largest fixed graphic accepted here.
        row("graphic, longest", {g("16383", "CCSID(13488)")}, "G|32766|16383|13488|N");
        // DBCS-open counts bytes, so the buffer equals the length and WHFLDG is 0. Without CCSID
        // it gets 5035.
        row("DBCS-open", {o("20", "")}, "O|20|0|5035|N");
        row("DBCS-open with its CCSID", {o("20", "CCSID(935)")}, "O|20|0|935|N");
        // 50 + 2 length bytes = 52.
        row("DBCS-open varying", {o("50", "VARLEN")}, "O|52|0|5035|Y");
        // G2 copies G1's length, CCSID and varying flag, and the last row describes G2.
        row("graphic referred to", {g("12", "CCSID(1200)"), refField(QStringLiteral("G2"), QStringLiteral("REFFLD(G1)"))},
            "G|24|12|1200|N");
        row("varying graphic referred to",
            {g("30", "CCSID(13488) VARLEN"), refField(QStringLiteral("G2"), QStringLiteral("REFFLD(G1)"))},
            "G|62|30|13488|Y");
        // The relative length adds to the bytes of the referenced field, 20 + 4 = 24, and the
        // CCSID stays 939.
        row("DBCS-open referred to, longer",
            {o("20", "CCSID(939)"), refField(QStringLiteral("O2"), QStringLiteral("REFFLD(O1)"), QStringLiteral("+4"))},
            "O|24|0|939|N");
    }

    // Builds the record from the row's lines alone and reads five columns of the last DSPFFD row.
    void graphicAndDbcsOpen()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, expected);
        const QString member = nextMember();
        const QString problem = create(member, QStringList{record(member + u'R')} + lines);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // Besides counting the fields, this call fills QTEMP/FFD for the query below.
        QVERIFY(ffd(QStringLiteral("WORK"), member).size() == lines.size());
        const QList<db::Row> r =
            rows(*m_c, QStringLiteral("SELECT WHFLDT, WHFLDB, WHFLDG, WHCSID, WHVARL FROM QTEMP.FFD"));
        QStringList cells;
        // The last row belongs to the last source field, which is the one the expected text
        // describes.
        for (const QVariant &v : r.last())
            cells << v.toString().trimmed();
        QCOMPARE(cells.join(u'|'), expected);
    }

    void graphicData()
    {
        // A UCS-2 field keeps any character; its length counts characters.
        const QString problem =
            create(QStringLiteral("NAMES"), {record(QStringLiteral("NAMESR")),
                                             field(QStringLiteral("ID"), QStringLiteral("5"), u'P', QStringLiteral("0")),
                                             field(QStringLiteral("NAME"), QStringLiteral("6"), u'G', QString(),
                                                   QStringLiteral("CCSID(13488)")),
                                             key(QStringLiteral("ID"))});
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // Six characters, one of them outside Latin-1. The field's 6 counts characters, not bytes.
        const QString greeting = QStringLiteral("Grüße€");
        m_c->executeDirect(QStringLiteral("INSERT INTO WORK.NAMES VALUES (1, ?)"), db::Params{greeting});
        QCOMPARE(value(*m_c, QStringLiteral("SELECT NAME FROM WORK.NAMES")).toString().trimmed(), greeting);
        // 'seven!!' has 7 characters, one more than the field holds, so the insert is refused with
        // SQL0404.
        QCOMPARE(errorId(*m_c, QStringLiteral("INSERT INTO WORK.NAMES VALUES (2, 'seven!!')")),
                 QStringLiteral("SQL0404"));
        // CRTFILE(*YES) builds NAMES2 from NAMES, and the characters must survive the copy as
        // well.
        QCOMPARE(run(QStringLiteral("CPYF FROMFILE(WORK/NAMES) TOFILE(WORK/NAMES2) CRTFILE(*YES)")), QString());
        QCOMPARE(value(*m_c, QStringLiteral("SELECT NAME FROM WORK.NAMES2")).toString().trimmed(), greeting);
    }

    void sharedFormat()
    {
        // FORMAT shares the reference file's fields; the file has keys of its own.
        const QString problem = create(QStringLiteral("SHARED"),
                                       {keywords(QStringLiteral("UNIQUE")),
                                        record(QStringLiteral("FLDREFR"), QStringLiteral("FORMAT(REFLIB/FLDREF)")),
                                        key(QStringLiteral("CUSTNO"))});
        // UNIQUE above the record line applies to the whole file, so CUSTNO becomes a unique key
        // of SHARED alone.
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // Both files must yield identical DSPFFD rows, because they share one format.
        QCOMPARE(ffd(QStringLiteral("WORK"), QStringLiteral("SHARED")),
                 ffd(QStringLiteral("REFLIB"), QStringLiteral("FLDREF")));
        // Whichever ffd call above ran last, QTEMP.FFD holds one format, and its name must be
        // FLDREFR.
        QCOMPARE(value(*m_c, QStringLiteral("SELECT DISTINCT WHNAME FROM QTEMP.FFD")).toString(),
                 QStringLiteral("FLDREFR"));

        // The data of both files moves between them, by CPYF and by SQL.
        m_c->executeDirect(QStringLiteral("INSERT INTO REFLIB.FLDREF (CUSTNO, NAME, AMOUNT, COUNT, NOTE, DUEDATE, RATE)"
                                          " VALUES (42, 'Ada', 12.34, 3, 'short', '2024-05-06', 1.5)"));
        // With the same format on both sides, MBROPT(*ADD) appends without any mapping.
        QCOMPARE(run(QStringLiteral("CPYF FROMFILE(REFLIB/FLDREF) TOFILE(WORK/SHARED) MBROPT(*ADD)")), QString());
        const QList<db::Row> copied =
            rows(*m_c, QStringLiteral("SELECT CUSTNO, NAME, AMOUNT, NOTE, DUEDATE FROM WORK.SHARED"));
        // Only the single row inserted into FLDREF should have arrived.
        QCOMPARE(copied.size(), 1);
        QCOMPARE(copied[0][0].toLongLong(), 42);
        // NAME is fixed at 30 and padded, so it is trimmed before comparing.
        QCOMPARE(copied[0][1].toString().trimmed(), QStringLiteral("Ada"));
        QCOMPARE(copied[0][2].toString(), QStringLiteral("12.34"));
        // NOTE is varying, so it comes back without padding and is compared untrimmed.
        QCOMPARE(copied[0][3].toString(), QStringLiteral("short"));
        QCOMPARE(copied[0][4].toDate(), QDate(2024, 5, 6));
        // The key of 42 already exists through the copy, so the unique key refuses a second row
        // with SQL0803.
        QCOMPARE(errorId(*m_c, QStringLiteral("INSERT INTO WORK.SHARED (CUSTNO) VALUES (42)")),
                 QStringLiteral("SQL0803"));
    }

    void referencingFileHoldsData()
    {
        // A file built from references takes rows by SQL and by CPYF with FMTOPT(*MAP).
        const QString problem = create(QStringLiteral("ORDERS"),
                                       {keywords(RefFile), record(QStringLiteral("ORDERSR")),
                                        refField(QStringLiteral("CUSTNO")),
                                        refField(QStringLiteral("NAME"), {}, QStringLiteral("+10")),
                                        refField(QStringLiteral("TOTAL"), QStringLiteral("REFFLD(AMOUNT)"))});
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // NAME is 30 + 10 = 40 long, so this 40-character value fits exactly.
        m_c->executeDirect(
            QStringLiteral("INSERT INTO WORK.ORDERS VALUES (7, 'A name of exactly forty characters long!', 9.99)"));
        // The value fills all 40 positions, so no trimming is needed.
        QCOMPARE(value(*m_c, QStringLiteral("SELECT NAME FROM WORK.ORDERS")).toString(),
                 QStringLiteral("A name of exactly forty characters long!"));
        // CUSTNO has 7 digits, and 12345678 needs 8, so the insert fails with SQL0406.
        QCOMPARE(errorId(*m_c, QStringLiteral("INSERT INTO WORK.ORDERS VALUES (12345678, 'x', 0)")),
                 QStringLiteral("SQL0406"));
        QCOMPARE(run(QStringLiteral("CPYF FROMFILE(WORK/ORDERS) TOFILE(WORK/ORDCOPY) CRTFILE(*YES)")), QString());
        // TOTAL keeps AMOUNT's packed 11,2, so 9.99 comes back unchanged.
        QCOMPARE(value(*m_c, QStringLiteral("SELECT TOTAL FROM WORK.ORDCOPY")).toString(), QStringLiteral("9.99"));
        // The copy's fields carry the alias and editing the originals referred to.
        QCOMPARE(ffd(QStringLiteral("WORK"), QStringLiteral("ORDCOPY")).first(),
                 QStringLiteral("CUSTNO|S|7|7|0|CUSTOMER_NUMBER|Z||Customer number|Customer|Number|N"));
        // DSPFD writes the member list into QTEMP/MBRS for the count below.
        QCOMPARE(run(QStringLiteral("DSPFD FILE(WORK/ORDERS) TYPE(*MBRLIST) OUTPUT(*OUTFILE) OUTFILE(QTEMP/MBRS)")),
                 QString());
        // Only the first insert succeeded, so the member holds one record.
        QCOMPARE(value(*m_c, QStringLiteral("SELECT MLNRCD FROM QTEMP.MBRS")).toLongLong(), 1);
    }
};

// Runs the test without a GUI application object.
QTEST_GUILESS_MAIN(TstDdsReference)
#include "tst_ddsreference.moc"
