// Display commands whose output the program reads back from an outfile: DSPFFD, DSPFD,
// DSPDBR and DSPOBJD. Output to the display or a printer is accepted and shows nothing.
#include "emulator/catalog.h"
#include "emulator/clsupport.h"
#include "emulator/hosterror.h"
#include "emulator/job.h"
#include "emulator/outfilemodels.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace emu {

namespace {

// The special value that means every name, library or type, depending on the keyword.
const QString All = QStringLiteral("*ALL");

// Dates as the host writes them.

QString century(const QDateTime &d)
{
    // One digit for the century: 0 for 19xx and 1 for 20xx; for example, 2024 gives 20 − 19 = 1.
    // An invalid date gives an empty string, so its column stays blank.
    return d.isValid() ? QString::number(d.date().year() / 100 - 19) : QString();
}

// An invalid date (for example, a member never changed) gives an empty string rather than a
// formatted default.
QString dateText(const QDateTime &d, const char *format)
{
    return d.isValid() ? d.toString(QLatin1String(format)) : QString();
}

// For 2024-03-05 this gives "1" + "240305" = "1240305"; an invalid date gives "".
QString cyymmdd(const QDateTime &d)
{
    return century(d) + dateText(d, "yyMMdd");
}

// Gives 13 characters, CYYMMDDHHMMSS; for example, 2024-03-05 14:07:09 gives "1240305140709".
QString cyymmddhhmmss(const QDateTime &d)
{
    return century(d) + dateText(d, "yyMMddHHmmss");
}

// Parameters.

[[noreturn]] void badValue(const QString &value, const char *keyword)
{
    // Always throws CPF0006, with a CPD0084 detail naming the value and the keyword; callers rely
    // on it not returning.
    throwCl(QStringLiteral("CPF0006"), {}, {clMessage(QStringLiteral("CPD0084"), {value, QLatin1String(keyword)})});
}

// An omitted parameter takes the first allowed value, so the order of the list sets the default.
// Any value outside the list throws through badValue.
QString choice(ClContext &c, const char *keyword, const QStringList &allowed)
{
    const QString v = c.cmd.text(QLatin1String(keyword), allowed.first());
    if (!allowed.contains(v))
        badValue(v, keyword);
    return v;
}

// Every element of a list parameter must be allowed. An empty list becomes the first allowed
// value, and *ALL is accepted only on its own: TYPE(*ALL *MBR) fails with the value *ALL.
QStringList choices(ClContext &c, const char *keyword, const QStringList &allowed)
{
    QStringList out;
    for (const ClValue &v : c.cmd.values(QLatin1String(keyword))) {
        if (!allowed.contains(v.text))
            badValue(v.text, keyword);
        out << v.text;
    }
    if (out.isEmpty())
        out << allowed.first();
    if (out.size() > 1 && out.contains(All))
        badValue(All, keyword);
    return out;
}

// Which destination OUTPUT names; only Outfile produces any data here.
enum class Output { Display, Print, Outfile };

// The default "*" means Display. *OUTFILE without an OUTFILE parameter fails with CPF0006 and a
// CPD0072 detail naming OUTFILE.
Output outputParam(ClContext &c)
{
    const QString v = choice(c, "OUTPUT", {QStringLiteral("*"), QStringLiteral("*PRINT"), QStringLiteral("*OUTFILE")});
    if (v != u"*OUTFILE")
        return v == u"*" ? Output::Display : Output::Print;
    if (!c.cmd.has(QStringLiteral("OUTFILE")))
        throwCl(QStringLiteral("CPF0006"), {}, {clMessage(QStringLiteral("CPD0072"), {QStringLiteral("OUTFILE")})});
    return Output::Outfile;
}

// Display and Print write nothing. The outfile gets every OUTMBR value as given, even when rows is
// empty.
void output(ClContext &c, Output out, const OutfileModel &model, const OutfileRows &rows)
{
    if (out == Output::Outfile)
        writeOutfile(c, c.cmd.text(QStringLiteral("OUTFILE")), c.cmd.values(QStringLiteral("OUTMBR")), model,
                     rows.rows());
}

// A name, a generic name (ABC*) or *ALL.
struct NamePattern {
    // The prefix for a generic pattern (without the '*'), or the exact name otherwise.
    QString text;
    bool generic = false;
    // An empty generic prefix matches every name, which is how *ALL is represented.
    bool matches(const QString &name) const { return generic ? name.startsWith(text) : name == text; }
};

// "CUST*" gives {"CUST", generic}; "*ALL" gives {"", generic}, which matches everything. Any other
// name goes through checkedName, which may throw for the keyword.
NamePattern namePattern(const QString &name, const QString &keyword)
{
    if (name == All)
        return {QString(), true};
    if (isGenericName(name))
        return {name.chopped(1), true};
    return {checkedName(name, keyword), false};
}

// True for an unqualified name (empty) and for any special value such as *LIBL or *ALLUSR.
bool isSpecialLibrary(const QString &library)
{
    return library.isEmpty() || library.startsWith(u'*');
}

// The libraries the library part of a qualified name stands for, in search order. A
// named library must exist, else the command fails with missingId.
QStringList librariesFor(ClContext &c, const QString &library, const QString &keyword, const QString &missingId)
{
    Catalog &cat = c.job.catalog();
    // An unqualified name searches the job's library list, in its order.
    if (library.isEmpty() || library == u"*LIBL")
        return c.job.libraryList();
    if (library == u"*CURLIB")
        return {currentLibrary(c.job)};
    // The library list in its own order, without QSYS and QSYS2.
    if (library == u"*USRLIBL") {
        QStringList list = c.job.libraryList();
        list.removeAll(QStringLiteral("QSYS"));
        list.removeAll(QStringLiteral("QSYS2"));
        return list;
    }
    // Every library in the catalogue plus QTEMP, sorted by name rather than in library-list order;
    // *ALLUSR then removes the five system libraries.
    if (library == All || library == u"*ALLUSR") {
        QStringList list = cat.libraries();
        list << QStringLiteral("QTEMP");
        std::sort(list.begin(), list.end());
        if (library == u"*ALLUSR") {
            static const QStringList system = {QStringLiteral("QSYS"), QStringLiteral("QSYS2"),
                                               QStringLiteral("SYSIBM"), QStringLiteral("SYSIBMADM"),
                                               QStringLiteral("QUSRSYS")};
            for (const QString &s : system)
                list.removeAll(s);
        }
        return list;
    }
    // A named library must pass checkedName and must exist in the catalogue; otherwise the
    // caller's message id is thrown with the library name.
    const QString lib = checkedName(library, keyword);
    if (!cat.libraryExists(lib))
        throwCl(missingId, {lib});
    return {lib};
}

// Files.

bool isRemote(const FileInfo &f)
{
    // DDM files and SQL aliases are treated alike as files that stand for another file.
    return f.kind == FileKind::Ddm || f.kind == FileKind::Alias;
}

bool isLogical(const FileInfo &f)
{
    // Views count as logical files for the file type, FILEATR and the *SELECT outfile.
    return f.isLogical() || f.kind == FileKind::View;
}

// The file a DDM file (or an SQL alias, a DDM file on the host) stands for. The demo's
// remote files are looked up on the system itself, under the remote library and file.
std::optional<FileInfo> remoteTarget(Catalog &cat, const FileInfo &f, QString *remoteSystem = nullptr)
{
    std::optional<FileInfo> target;
    // The remote system is written only when the caller passes a pointer and a DDM record exists.
    // A DDM file without a record gives no target.
    if (f.kind == FileKind::Ddm) {
        const auto ddm = cat.ddm(f.library, f.name);
        if (!ddm)
            return std::nullopt;
        if (remoteSystem)
            *remoteSystem = ddm->remoteSystem;
        target = cat.file(ddm->remoteLibrary, ddm->remoteFile);
    } else if (f.kind == FileKind::Alias) {
        target = cat.file(f.baseLibrary, f.baseFile);
    }
    // Only one step is followed: a target that is itself a DDM file or alias gives no target.
    // Kinds other than DDM and alias also give none.
    if (target && isRemote(*target))
        return std::nullopt;
    return target;
}

// FILEATR value and the attribute of the DSPFD header.
QString fileAttribute(const FileInfo &f)
{
    // Remote is tested first, so an alias over a view is still "DDMF", not "LF".
    return isRemote(f) ? QStringLiteral("DDMF") : isLogical(f) ? QStringLiteral("LF") : QStringLiteral("PF");
}

// P or L; R or S for a DDM file over a physical or logical file.
QString fileTypeLetter(Catalog &cat, const FileInfo &f)
{
    // A remote file whose target can't be resolved reports "R", as if it stood for a physical
    // file.
    if (isRemote(f)) {
        const auto target = remoteTarget(cat, f);
        return target && isLogical(*target) ? QStringLiteral("S") : QStringLiteral("R");
    }
    return isLogical(f) ? QStringLiteral("L") : QStringLiteral("P");
}

// DSPFD lists members in name order.
QList<MemberInfo> membersByName(Catalog &cat, const FileInfo &f)
{
    QList<MemberInfo> members = cat.members(f.library, f.name);
    // Sorted by QString's operator<, which compares UTF-16 code units, so "A1" comes before "AB"
    // and upper case before lower case.
    std::sort(members.begin(), members.end(), [](const MemberInfo &a, const MemberInfo &b) { return a.name < b.name; });
    return members;
}

int recordLength(const QList<FieldDef> &fields)
{
    // The sum of the fields' byte lengths; a file without fields has length 0.
    int n = 0;
    for (const FieldDef &f : fields)
        n += f.bytes();
    return n;
}

// A plausible data space: the records in 4 KiB pages plus two pages of overhead.
qint64 memberSize(qint64 records, int recordLength)
{
    // For example, 100 records of 50 bytes: 5000 bytes round up to 2 pages (8192), plus 8192 for
    // overhead, giving 16384. An empty member is 8192.
    const qint64 data = records * recordLength;
    return (data + 4095) / 4096 * 4096 + 8192;
}

struct FileSelection {
    // The library as the user wrote it, with "*LIBL" when unqualified, used only in messages.
    QString library; // as written, for messages
    QString name;
    QList<FileInfo> files;
};

// The files the FILE parameter names; a named library must exist (CPF3064) and at least
// one file must match (CPF3012).
FileSelection selectFiles(ClContext &c)
{
    const auto [lib, name] = splitQualified(c.cmd.text(QStringLiteral("FILE")));
    const NamePattern pattern = namePattern(name, QStringLiteral("FILE"));
    FileSelection sel;
    sel.library = lib.isEmpty() ? QStringLiteral("*LIBL") : lib;
    sel.name = name;
    Catalog &cat = c.job.catalog();
    // For one specific name in the library list, only the first library holding it counts, as in a
    // library-list lookup. Generic names, and the other library values, collect from every library
    // searched.
    const bool firstOnly = !pattern.generic && (sel.library == u"*LIBL" || sel.library == u"*USRLIBL");
    for (const QString &l : librariesFor(c, lib, QStringLiteral("FILE"), QStringLiteral("CPF3064"))) {
        if (!pattern.generic) {
            // A specific name is looked up directly instead of scanning the library's files.
            if (const auto f = cat.file(l, pattern.text)) {
                sel.files << *f;
                if (firstOnly)
                    break;
            }
            continue;
        }
        for (const FileInfo &f : cat.files(l)) {
            if (pattern.matches(f.name))
                sel.files << f;
        }
    }
    // A named library that doesn't exist has already failed with CPF3064 inside librariesFor; this
    // covers a search that found no file.
    if (sel.files.isEmpty())
        throwCl(QStringLiteral("CPF3012"), {name, sel.library});
    return sel;
}

// DSPFFD.

// The default as DSPFFD shows it in DDS form: 'ABC', 0, *NULL, CURRENT_DATE. A DDS file's
// implicit default (blanks, zero, the current date) is no DFT keyword and shows nothing.
QString ddsDefault(const FieldDef &f, const FileInfo &file)
{
    // No default shows *NULL for a nullable field and nothing otherwise; a default without SQL
    // text shows *NULL.
    if (!f.hasDefault)
        return f.nullable ? QStringLiteral("*NULL") : QString();
    if (f.defaultSql.isEmpty())
        return QStringLiteral("*NULL");
    // The implicit default is hidden only for DDS-made kinds. An SQL table keeps its text: a
    // character field defaulting to '' shows "''" there, but blank in a physical file.
    const bool dds = file.kind == FileKind::Physical || file.kind == FileKind::Source || file.kind == FileKind::Logical;
    if (dds) {
        const QString &d = f.defaultSql;
        // Blanks for character fields, CURRENT_ for date (L), time (T) and timestamp (Z) fields,
        // and 0 for all other types count as implicit.
        const bool implicit = f.isCharacter() ? d == u"''"
                              : f.typeLetter() == u'L' || f.typeLetter() == u'T' || f.typeLetter() == u'Z'
                                  ? d.startsWith(QLatin1String("CURRENT_"))
                                  : d == u"0";
        if (implicit)
            return QString();
    }
    return f.defaultSql;
}

// T for an SQL table and V for a view; DDS files and other kinds leave WHSQLT blank.
QString sqlFileType(const FileInfo &f)
{
    if (f.kind == FileKind::SqlTable)
        return QStringLiteral("T");
    if (f.kind == FileKind::View)
        return QStringLiteral("V");
    return QString();
}

// The record format level identifier: 13 hex digits that change with the layout.
QString levelId(const QString &format, const QList<FieldDef> &fields)
{
    // The signature is the format name followed by "|NAME TYPE length,scale" per field, with " N"
    // for a nullable field. Its SHA-1 is written as upper-case hex and cut to 13 digits. Changing
    // a field's text or headings leaves the identifier unchanged.
    QByteArray sig = format.toUtf8();
    for (const FieldDef &f : fields)
        sig += '|' + f.name.toUtf8() + ' ' + f.sqlType.toUtf8() + ' ' + QByteArray::number(f.length) + ','
               + QByteArray::number(f.scale) + (f.nullable ? " N" : "");
    return QString::fromLatin1(QCryptographicHash::hash(sig, QCryptographicHash::Sha1).toHex().toUpper().left(13));
}

void fieldRows(OutfileRows &rows, Catalog &cat, const FileInfo &file, const FileInfo &described,
               const QString &systemName, const QDateTime &now)
{
    // Fields, format, text and type come from the described file (the remote target for a DDM
    // file), while WHFILE, WHLIB and WHCRTD name the file the user asked for.
    const QList<FieldDef> fields = cat.fields(described.library, described.name);
    // A file without an explicit record format name uses the file name as its format.
    const QString format = described.format.isEmpty() ? described.name : described.format;
    const QString level = levelId(format, fields);
    const int rlen = recordLength(fields);
    const QString fileType = isLogical(described) ? QStringLiteral("L") : QStringLiteral("P");
    // A 1-based buffer offset, advanced by each field's bytes: fields of 10 and 5 bytes sit at 1
    // and 11.
    int position = 1;
    for (const FieldDef &f : fields) {
        rows.newRow();
        rows.set(QStringLiteral("WHFILE"), file.name);
        rows.set(QStringLiteral("WHLIB"), file.library);
        rows.set(QStringLiteral("WHCRTD"), cyymmdd(file.created));
        rows.set(QStringLiteral("WHFTYP"), fileType);
        rows.set(QStringLiteral("WHCNT"), 1);
        rows.set(QStringLiteral("WHDTTM"), cyymmddhhmmss(now));
        rows.set(QStringLiteral("WHNAME"), format);
        rows.set(QStringLiteral("WHSEQ"), level);
        rows.set(QStringLiteral("WHTEXT"), described.text);
        rows.set(QStringLiteral("WHFLDN"), int(fields.size()));
        rows.set(QStringLiteral("WHRLEN"), rlen);
        rows.set(QStringLiteral("WHFLDI"), f.name);
        rows.set(QStringLiteral("WHFLDE"), f.name);
        rows.set(QStringLiteral("WHALIS"), f.alias);
        rows.set(QStringLiteral("WHFOBO"), position);
        rows.set(QStringLiteral("WHIBO"), position);
        rows.set(QStringLiteral("WHFLDB"), f.bytes());
        rows.set(QStringLiteral("WHFLDD"), f.digits());
        rows.set(QStringLiteral("WHFLDP"), f.decimals());
        rows.set(QStringLiteral("WHFTXT"), f.text);
        rows.set(QStringLiteral("WHCHD1"), f.heading1);
        rows.set(QStringLiteral("WHCHD2"), f.heading2);
        rows.set(QStringLiteral("WHCHD3"), f.heading3);
        rows.set(QStringLiteral("WHFLDT"), QString(f.typeLetter()));
        rows.set(QStringLiteral("WHFIOB"), QStringLiteral("B"));
        // The edit code with its fill character ("J", "1*", "A$"); the edit word as written.
        rows.set(QStringLiteral("WHECDE"), QString(f.editCode).remove(u' '));
        rows.set(QStringLiteral("WHEWRD"), f.editWord);
        rows.set(QStringLiteral("WHALIS"), f.alias);
        // Where a DDS field took its attributes from; WHRCDE (what the source changed) stays 0.
        const QStringList reference = f.reference.split(u'/');
        if (reference.size() == 4) {
            rows.set(QStringLiteral("WHRLIB"), reference[0]);
            rows.set(QStringLiteral("WHRFIL"), reference[1]);
            rows.set(QStringLiteral("WHRFMT"), reference[2]);
            rows.set(QStringLiteral("WHRFLD"), reference[3]);
        }
        rows.set(QStringLiteral("WHNFLD"), int(fields.size()));
        rows.set(QStringLiteral("WHALTY"), QStringLiteral("N"));
        const QString dft = ddsDefault(f, described);
        // A default longer than the field holds shows its first 30 characters, length -1.
        rows.set(QStringLiteral("WHDFTL"), dft.size() > 30 ? -1 : int(dft.size()));
        rows.set(QStringLiteral("WHDFT"), dft);
        rows.set(QStringLiteral("WHCHRI"), QStringLiteral("N"));
        rows.set(QStringLiteral("WHCTNT"), QStringLiteral("N"));
        rows.set(QStringLiteral("WHMAP"), QStringLiteral("N"));
        rows.set(QStringLiteral("WHSYSN"), systemName);
        rows.set(QStringLiteral("WHSQLT"), sqlFileType(described));
        rows.set(QStringLiteral("WHHEX"), QStringLiteral("N"));
        const QChar letter = f.typeLetter();
        // Character, graphic, date, time and timestamp fields report their CCSID, with 37 when
        // none is set; numeric fields report 0.
        const bool hasCcsid = f.isText() || letter == u'L' || letter == u'T' || letter == u'Z';
        rows.set(QStringLiteral("WHCSID"), hasCcsid ? (f.ccsid > 0 ? f.ccsid : 37) : 0);
        // Only date (L) and time (T) fields get a format; timestamps leave WHFMT blank.
        rows.set(QStringLiteral("WHFMT"), letter == u'L' || letter == u'T' ? QStringLiteral("*ISO") : QString());
        rows.set(QStringLiteral("WHVARL"), f.varLength() ? QStringLiteral("Y") : QStringLiteral("N"));
        rows.set(QStringLiteral("WHNULL"), f.nullable ? QStringLiteral("Y") : QStringLiteral("N"));
        rows.set(QStringLiteral("WHFLDG"), f.graphicChars());
        position += f.bytes();
    }
}

void dspffd(ClContext &c)
{
    // Parameters are checked in this order, so a bad OUTPUT is reported before a bad SYSTEM or a
    // missing file.
    const Output out = outputParam(c);
    const QString system = choice(c, "SYSTEM", {QStringLiteral("*LCL"), QStringLiteral("*RMT"), All});
    const FileSelection sel = selectFiles(c);
    Catalog &cat = c.job.catalog();
    const QDateTime now = c.job.now(); // the host clock
    OutfileRows rows(dspffdModel());
    for (const FileInfo &f : sel.files) {
        // A DDM file has no fields of its own: SYSTEM(*RMT) and *ALL describe its remote file.
        if (isRemote(f) ? system == u"*LCL" : system == u"*RMT")
            continue;
        // For a DDM file, remoteTarget replaces this with the DDM's remote system; an alias keeps
        // the job's own system name.
        QString systemName = c.job.systemName();
        FileInfo described = f;
        if (isRemote(f)) {
            const auto target = remoteTarget(cat, f, &systemName);
            // An unresolvable remote file is skipped silently, so the outfile can end up with no
            // rows without an error.
            if (!target)
                continue;
            described = *target;
        }
        fieldRows(rows, cat, f, described, systemName, now);
    }
    output(c, out, dspffdModel(), rows);
}

// DSPFD.

void dspfdHeader(OutfileRows &rows, const QString &prefix, Catalog &cat, const FileInfo &f, const QString &systemName,
                 const QDateTime &now)
{
    // Fills the columns shared by every DSPFD outfile, named by prefix, so "ML" gives MLFILE and
    // MLLIB. The caller must start the row with newRow first.
    const QString type = fileTypeLetter(cat, f);
    rows.set(prefix + QStringLiteral("RCEN"), century(now));
    rows.set(prefix + QStringLiteral("RDAT"), dateText(now, "yyMMdd"));
    rows.set(prefix + QStringLiteral("RTIM"), dateText(now, "HHmmss"));
    rows.set(prefix + QStringLiteral("FILE"), f.name);
    rows.set(prefix + QStringLiteral("LIB"), f.library);
    rows.set(prefix + QStringLiteral("FTYP"), type);
    // P and R (a DDM file over a physical file) are *PHY; L and S are *LGL.
    rows.set(prefix + QStringLiteral("FILA"),
             type == u"P" || type == u"R" ? QStringLiteral("*PHY") : QStringLiteral("*LGL"));
    rows.set(prefix + QStringLiteral("FATR"), fileAttribute(f));
    rows.set(prefix + QStringLiteral("SYSN"), systemName);
    // The auxiliary storage pool is always 1.
    rows.set(prefix + QStringLiteral("ASP"), 1);
}

void memberListRows(OutfileRows &rows, Catalog &cat, const FileInfo &f, const QString &systemName, const QDateTime &now)
{
    const QList<MemberInfo> members = membersByName(cat, f);
    // The record length of this file's own fields, used for each member's size estimate.
    const int rlen = recordLength(cat.fields(f.library, f.name));
    if (members.isEmpty()) {
        // A file without members still gets its row, with a blank member name.
        rows.newRow();
        dspfdHeader(rows, QStringLiteral("ML"), cat, f, systemName, now);
        return;
    }
    for (const MemberInfo &m : members) {
        const qint64 records = cat.memberRecordCount(f.library, f.name, m.name);
        const qint64 size = memberSize(records, rlen);
        rows.newRow();
        dspfdHeader(rows, QStringLiteral("ML"), cat, f, systemName, now);
        // The member count is repeated on every member row.
        rows.set(QStringLiteral("MLNOMB"), int(members.size()));
        rows.set(QStringLiteral("MLNAME"), m.name);
        rows.set(QStringLiteral("MLNRCD"), records);
        rows.set(QStringLiteral("MLNDTR"), 0);
        // MLSIZE is capped at ten digits; MLSIZ2 carries the full size.
        rows.set(QStringLiteral("MLSIZE"), std::min<qint64>(size, 9999999999LL));
        rows.set(QStringLiteral("MLSIZ2"), size);
        rows.set(QStringLiteral("MLSEU"), m.sourceType);
        rows.set(QStringLiteral("MLSEU2"), m.sourceType);
        rows.set(QStringLiteral("MLCCEN"), century(m.created));
        rows.set(QStringLiteral("MLCDAT"), dateText(m.created, "yyMMdd"));
        rows.set(QStringLiteral("MLMTXT"), m.text);
        rows.set(QStringLiteral("MLCHGC"), century(m.changed));
        rows.set(QStringLiteral("MLCHGD"), dateText(m.changed, "yyMMdd"));
        rows.set(QStringLiteral("MLCHGT"), dateText(m.changed, "HHmmss"));
        rows.set(QStringLiteral("MLSTFR"), QStringLiteral("0"));
    }
}

void memberRows(OutfileRows &rows, Catalog &cat, const FileInfo &f, const QString &systemName, const QDateTime &now)
{
    const QList<MemberInfo> members = membersByName(cat, f);
    // Each call starts a new row, so every member row carries the file's header and text.
    auto header = [&] {
        rows.newRow();
        dspfdHeader(rows, QStringLiteral("MB"), cat, f, systemName, now);
        rows.set(QStringLiteral("MBDTAT"), f.kind == FileKind::Source ? QStringLiteral("S") : QStringLiteral("D"));
        rows.set(QStringLiteral("MBTXT"), f.text);
    };
    if (members.isEmpty()) {
        header();
        return;
    }
    // Only a logical file is based on another file's member.
    const bool based = f.isLogical() && !f.baseFile.isEmpty();
    // The base file is looked up once per file; if it is gone, MBBOLF stays blank.
    const auto base = based ? cat.file(f.baseLibrary, f.baseFile) : std::nullopt;
    for (const MemberInfo &m : members) {
        header();
        rows.set(QStringLiteral("MBNAME"), m.name);
        rows.set(QStringLiteral("MBMTXT"), m.text);
        rows.set(QStringLiteral("MBSEU"), m.sourceType);
        rows.set(QStringLiteral("MBSEU2"), m.sourceType);
        rows.set(QStringLiteral("MBNRCD"), cat.memberRecordCount(f.library, f.name, m.name));
        rows.set(QStringLiteral("MBCCEN"), century(m.created));
        rows.set(QStringLiteral("MBCDAT"), dateText(m.created, "yyMMdd"));
        rows.set(QStringLiteral("MBCHGC"), century(m.changed));
        rows.set(QStringLiteral("MBCHGD"), dateText(m.changed, "yyMMdd"));
        rows.set(QStringLiteral("MBCHGT"), dateText(m.changed, "HHmmss"));
        if (based) {
            rows.set(QStringLiteral("MBNSCM"), 1);
            rows.set(QStringLiteral("MBBOF"), f.baseFile);
            rows.set(QStringLiteral("MBBOL"), f.baseLibrary);
            rows.set(QStringLiteral("MBBOM"), f.baseMember);
            rows.set(QStringLiteral("MBBOLF"), base ? base->format : QString());
        }
    }
}

void selectOmitRows(OutfileRows &rows, Catalog &cat, const FileInfo &f, const QString &systemName, const QDateTime &now)
{
    // Rules come in the order the catalogue returns them.
    const QList<SelectOmitRule> rules = cat.selectOmit(f.library, f.name);
    auto row = [&] {
        rows.newRow();
        dspfdHeader(rows, QStringLiteral("SO"), cat, f, systemName, now);
        // SONRUL counts rules, not rows, so a rule with three values gives three rows that each
        // say SONRUL 1.
        rows.set(QStringLiteral("SONRUL"), int(rules.size()));
        rows.set(QStringLiteral("SODYNS"), QStringLiteral("N"));
    };
    if (rules.isEmpty()) {
        // SONRUL 0 on a single row says the logical file selects every record.
        row();
        return;
    }
    for (const SelectOmitRule &r : rules) {
        // One row per value; the ALL line has none.
        const QStringList values = r.comparison == u"AL" ? QStringList() : r.values;
        // The loop runs at least once, so a rule without values still gets a row. Values A and B
        // give two rows, each with SONVAL 2, and SOVALU set to A and then B. For the single row of
        // a valueless rule, value(i) gives an empty string and SOVALL 0.
        for (qsizetype i = 0; i < std::max<qsizetype>(1, values.size()); ++i) {
            row();
            rows.set(QStringLiteral("SORULE"), QString(r.rule));
            rows.set(QStringLiteral("SOCOMP"), r.comparison);
            rows.set(QStringLiteral("SOFLD"), r.comparison == u"AL" ? QString() : r.field);
            rows.set(QStringLiteral("SONVAL"), int(values.size()));
            rows.set(QStringLiteral("SOVALL"), int(values.value(i).size()));
            rows.set(QStringLiteral("SOVALU"), values.value(i));
        }
    }
}

// ACCMTH(*RMTFILE) -> "R", ACCMTH(*COMBINED *RANDOM) -> "CR": a letter per element.
QString accessMethodCode(const QString &method)
{
    // "*COMBINED *RANDOM" gives "CR"; an element without '*' contributes its first character. An
    // empty method gives "".
    QString code;
    for (const QString &e : method.split(u' ', Qt::SkipEmptyParts))
        code += e.startsWith(u'*') ? e.mid(1, 1) : e.left(1);
    return code;
}

void ddmRows(OutfileRows &rows, Catalog &cat, const FileInfo &f, const QString &systemName, const QDateTime &now)
{
    DdmInfo ddm;
    // The remote file carries the base member in parentheses when there is one: FILE(MBR).
    if (f.kind == FileKind::Alias) {
        // An alias is a DDM file to the local system over its base file (and member).
        ddm.remoteSystem = QStringLiteral("*LOC");
        ddm.remoteLibrary = f.baseLibrary;
        ddm.remoteFile = f.baseFile + (f.baseMember.isEmpty() ? QString() : u'(' + f.baseMember + u')');
    } else if (const auto info = cat.ddm(f.library, f.name)) {
        ddm = *info;
    } else {
        // A DDM file without a DDM record contributes no row at all.
        return;
    }
    rows.newRow();
    dspfdHeader(rows, QStringLiteral("DD"), cat, f, systemName, now);
    rows.set(QStringLiteral("DDDEVN"), ddm.device);
    rows.set(QStringLiteral("DDMODE"), ddm.mode);
    rows.set(QStringLiteral("DDACCM"), accessMethodCode(ddm.accessMethod));
    rows.set(QStringLiteral("DDRMTF"),
             ddm.remoteLibrary.isEmpty() ? ddm.remoteFile : ddm.remoteLibrary + u'/' + ddm.remoteFile);
    rows.set(QStringLiteral("DDRMTL"), ddm.remoteSystem);
    rows.set(QStringLiteral("DDLCL"), ddm.localLocation);
    rows.set(QStringLiteral("DDNET"), ddm.network);
    rows.set(QStringLiteral("DDRLN"), ddm.remoteSystem);
}

void dspfd(ClContext &c)
{
    const Output out = outputParam(c);
    const QStringList types =
        choices(c, "TYPE",
                {All, QStringLiteral("*BASATR"), QStringLiteral("*ATR"), QStringLiteral("*ACCPTH"),
                 QStringLiteral("*MBRLIST"), QStringLiteral("*SELECT"), QStringLiteral("*SEQ"),
                 QStringLiteral("*RCDFMT"), QStringLiteral("*MBR"), QStringLiteral("*SPOOL"), QStringLiteral("*JOIN"),
                 QStringLiteral("*TRG"), QStringLiteral("*CST"), QStringLiteral("*NODGRP")});
    const QStringList attributes = choices(
        c, "FILEATR",
        {All, QStringLiteral("*DSPF"), QStringLiteral("*PRTF"), QStringLiteral("*DKTF"), QStringLiteral("*TAPF"),
         QStringLiteral("*CMNF"), QStringLiteral("*BSCF"), QStringLiteral("*MXDF"), QStringLiteral("*PF"),
         QStringLiteral("*LF"), QStringLiteral("*SAVF"), QStringLiteral("*DDMF"), QStringLiteral("*ICFF")});
    // SYSTEM is only checked against its allowed values here.
    choice(c, "SYSTEM", {QStringLiteral("*LCL"), QStringLiteral("*RMT"), All});
    const FileSelection sel = selectFiles(c);
    QList<FileInfo> files;
    for (const FileInfo &f : sel.files) {
        // FILEATR values carry a '*', so *PF keeps files whose fileAttribute is "PF"; *ALL keeps
        // all.
        if (attributes.contains(All) || attributes.contains(u'*' + fileAttribute(f)))
            files << f;
    }
    // Files exist but none has an attribute FILEATR asks for.
    if (files.isEmpty())
        throwCl(QStringLiteral("CPF3020"), {sel.name, sel.library});
    // Display and print stop here, after all validation, so their errors match the outfile case.
    if (out != Output::Outfile)
        return;

    // An outfile takes one kind of information; these are the ones with a model here.
    const QString type = types.first();
    static const QStringList written = {QStringLiteral("*MBRLIST"), QStringLiteral("*SELECT"), QStringLiteral("*MBR"),
                                        QStringLiteral("*ATR")};
    // The default TYPE(*ALL), any list and any type without a model fail here with the first type.
    if (types.size() != 1 || !written.contains(type))
        badValue(type, "TYPE");
    // *ATR is supported only for FILEATR(*DDMF) given alone.
    if (type == u"*ATR" && attributes != QStringList{QStringLiteral("*DDMF")})
        badValue(attributes.first(), "FILEATR");

    Catalog &cat = c.job.catalog();
    QList<FileInfo> applicable;
    for (const FileInfo &f : files) {
        // *ATR takes remote files, *SELECT takes logical files and views, and *MBRLIST and *MBR
        // take every file that isn't remote.
        const bool ok = type == u"*ATR" ? isRemote(f) : type == u"*SELECT" ? isLogical(f) : !isRemote(f);
        if (ok)
            applicable << f;
    }
    // The message describes the first file kept: a physical file asked for *SELECT gets CPF3083,
    // any other mismatch CPF3081.
    if (applicable.isEmpty()) {
        const FileInfo &f = files.first();
        const bool physical = !isRemote(f) && !isLogical(f);
        throwCl(physical && type == u"*SELECT" ? QStringLiteral("CPF3083") : QStringLiteral("CPF3081"),
                {f.name, f.library, fileAttribute(f), type});
    }

    const QDateTime now = c.job.now(); // the host clock
    const QString systemName = c.job.systemName();
    // The only other type left after the checks above is *ATR.
    const OutfileModel &model = type == u"*MBRLIST"  ? mbrlistModel()
                                : type == u"*SELECT" ? selectModel()
                                : type == u"*MBR"    ? memberModel()
                                                     : ddmModel();
    OutfileRows rows(model);
    for (const FileInfo &f : applicable) {
        if (type == u"*MBRLIST")
            memberListRows(rows, cat, f, systemName, now);
        else if (type == u"*SELECT")
            selectOmitRows(rows, cat, f, systemName, now);
        else if (type == u"*MBR")
            memberRows(rows, cat, f, systemName, now);
        else
            ddmRows(rows, cat, f, systemName, now);
    }
    output(c, out, model, rows);
}

// DSPDBR.

// A member or record format parameter: a name echoed in the outfile, blank for *NONE/*ALL.
QString echoedName(ClContext &c, const char *keyword)
{
    // *FIRST also gives a blank, like *NONE and *ALL; any other value must be a valid name.
    const QString v = c.cmd.text(QLatin1String(keyword));
    if (v.isEmpty() || v == u"*NONE" || v == All || v == u"*FIRST")
        return QString();
    return checkedName(v, QLatin1String(keyword));
}

void dspdbr(ClContext &c)
{
    const Output out = outputParam(c);
    // MBR and RCDFMT only fill WHRMB and WHRRD; they don't narrow which dependents are listed.
    const QString member = echoedName(c, "MBR");
    const QString format = echoedName(c, "RCDFMT");
    const FileSelection sel = selectFiles(c);
    Catalog &cat = c.job.catalog();
    const QDateTime now = c.job.now(); // the host clock
    OutfileRows rows(dbrModel());
    for (const FileInfo &f : sel.files) {
        const QList<Dependent> dependents = cat.dependents(f.library, f.name);
        // Each dependent row repeats the file's columns, with WHNO counting all its dependents.
        auto header = [&] {
            rows.newRow();
            rows.set(QStringLiteral("WHRTYP"), fileTypeLetter(cat, f));
            rows.set(QStringLiteral("WHRFI"), f.name);
            rows.set(QStringLiteral("WHRLI"), f.library);
            rows.set(QStringLiteral("WHRMB"), member);
            rows.set(QStringLiteral("WHRRD"), format);
            rows.set(QStringLiteral("WHNO"), int(dependents.size()));
            rows.set(QStringLiteral("WHDTM"), cyymmddhhmmss(now));
            rows.set(QStringLiteral("WHSYSN"), c.job.systemName());
        };
        // Without dependents the file still has its row, dependent columns blank.
        if (dependents.isEmpty())
            header();
        for (const Dependent &d : dependents) {
            header();
            const QList<MemberInfo> members = cat.members(d.library, d.name);
            rows.set(QStringLiteral("WHREFI"), d.name);
            rows.set(QStringLiteral("WHRELI"), d.library);
            // The dependent's first member in the order the catalogue returns them, or blank when
            // it has none.
            rows.set(QStringLiteral("WHREMB"), members.isEmpty() ? QString() : members.first().name);
            rows.set(QStringLiteral("WHTYPE"), QString(d.type));
        }
    }
    output(c, out, dbrModel(), rows);
}

// DSPOBJD.

qint64 objectSize(Catalog &cat, const ObjectInfo &o)
{
    // Fixed estimates: 32768 for a library and 8192 for any object that isn't a file. A file is
    // 12288 plus each member's size: one member of 100 records of 50 bytes gives 12288 + 16384 =
    // 28672.
    if (o.type == u"*LIB")
        return 32768;
    if (o.type != u"*FILE")
        return 8192;
    qint64 size = 12288;
    const int rlen = recordLength(cat.fields(o.library, o.name));
    for (const MemberInfo &m : cat.members(o.library, o.name))
        size += memberSize(cat.memberRecordCount(o.library, o.name, m.name), rlen);
    return size;
}

void dspobjd(ClContext &c)
{
    const Output out = outputParam(c);
    const auto [lib, name] = splitQualified(c.cmd.text(QStringLiteral("OBJ")));
    const NamePattern pattern = namePattern(name, QStringLiteral("OBJ"));
    // A '*' followed by one to seven upper-case letters or digits: *FILE passes, *file and
    // *TOOLONGNAME fail.
    static const QRegularExpression typeName(QStringLiteral("^\\*[A-Z0-9]{1,7}$"));
    QStringList types;
    for (const ClValue &v : c.cmd.values(QStringLiteral("OBJTYPE"))) {
        if (!typeName.match(v.text).hasMatch())
            badValue(v.text, "OBJTYPE");
        types << v.text;
    }
    // An empty OBJTYPE list matches nothing, since allTypes is false and types is empty.
    const bool allTypes = types.contains(All);
    if (allTypes && types.size() > 1)
        badValue(All, "OBJTYPE");
    // DETAIL is only checked against its allowed values.
    choice(c, "DETAIL", {QStringLiteral("*BASIC"), QStringLiteral("*FULL"), QStringLiteral("*SERVICE")});
    const QString libText = lib.isEmpty() ? QStringLiteral("*LIBL") : lib;
    Catalog &cat = c.job.catalog();

    QList<ObjectInfo> found;
    // The search stops after the first library that added any match; with one specific name,
    // several objects of different types in that library are all kept.
    const bool firstOnly = !pattern.generic && (libText == u"*LIBL" || libText == u"*USRLIBL");
    for (const QString &l : librariesFor(c, lib, QStringLiteral("OBJ"), QStringLiteral("CPF2110"))) {
        const qsizetype before = found.size();
        for (const ObjectInfo &o : cat.objects(l)) {
            if (pattern.matches(o.name) && (allTypes || types.contains(o.type)))
                found << o;
        }
        if (firstOnly && found.size() > before)
            break;
    }
    if (found.isEmpty()) {
        // One object asked for by name in a named library (or the library list) is "not
        // found"; any wider search simply found nothing.
        if (!pattern.generic && !allTypes && types.size() == 1 && (!isSpecialLibrary(lib) || libText == u"*LIBL"))
            throwCl(QStringLiteral("CPF2105"), {name, libText, types.first().mid(1)});
        throwCl(QStringLiteral("CPF2123"), {libText});
    }
    if (out != Output::Outfile)
        return;

    const QDateTime now = c.job.now(); // the host clock
    const QString systemName = c.job.systemName();
    OutfileRows rows(objdModel());
    for (const ObjectInfo &o : found) {
        const qint64 size = objectSize(cat, o);
        rows.newRow();
        rows.set(QStringLiteral("ODDCEN"), century(now));
        // DSPOBJD dates are MMddyy, unlike DSPFD's yyMMdd.
        rows.set(QStringLiteral("ODDDAT"), dateText(now, "MMddyy"));
        rows.set(QStringLiteral("ODDTIM"), dateText(now, "HHmmss"));
        rows.set(QStringLiteral("ODLBNM"), o.library);
        rows.set(QStringLiteral("ODOBNM"), o.name);
        rows.set(QStringLiteral("ODOBTP"), o.type);
        rows.set(QStringLiteral("ODOBAT"), o.attribute);
        rows.set(QStringLiteral("ODOBFR"), QStringLiteral("0"));
        rows.set(QStringLiteral("ODOBSZ"), std::min<qint64>(size, 9999999999LL));
        rows.set(QStringLiteral("ODOBTX"), o.text);
        rows.set(QStringLiteral("ODOBLK"), QStringLiteral("0"));
        rows.set(QStringLiteral("ODOBDM"), QStringLiteral("0"));
        rows.set(QStringLiteral("ODCCEN"), century(o.created));
        rows.set(QStringLiteral("ODCDAT"), dateText(o.created, "MMddyy"));
        rows.set(QStringLiteral("ODCTIM"), dateText(o.created, "HHmmss"));
        rows.set(QStringLiteral("ODOBOW"), o.owner);
        rows.set(QStringLiteral("ODCRTU"), o.owner);
        rows.set(QStringLiteral("ODCRTS"), systemName);
        rows.set(QStringLiteral("ODLCEN"), century(o.changed));
        rows.set(QStringLiteral("ODLDAT"), dateText(o.changed, "MMddyy"));
        rows.set(QStringLiteral("ODLTIM"), dateText(o.changed, "HHmmss"));
        // The size in 4096-byte units, rounded up: 28672 gives 7, and 8193 gives 3.
        rows.set(QStringLiteral("ODSIZU"), (size + 4095) / 4096);
        rows.set(QStringLiteral("ODBPUN"), 4096);
    }
    output(c, out, objdModel(), rows);
}

} // namespace

// Each entry links a command name to its parameters, with FILE, OBJ and OBJTYPE marked required,
// and to the handler that runs it.
QList<ClCommandEntry> displayCommands()
{
    return {
        clCommand("DSPFFD",
                  {clParam("FILE", true), clParam("OUTPUT"), clParam("OUTFILE"), clParam("OUTMBR", false, 2),
                   clParam("SYSTEM")},
                  2, dspffd),
        clCommand("DSPFD",
                  {clParam("FILE", true), clParam("TYPE", false, 10), clParam("OUTPUT"), clParam("FILEATR", false, 12),
                   clParam("OUTFILE"), clParam("OUTMBR", false, 2), clParam("SYSTEM")},
                  3, dspfd),
        clCommand("DSPDBR",
                  {clParam("FILE", true), clParam("MBR"), clParam("RCDFMT"), clParam("OUTPUT"), clParam("OUTFILE"),
                   clParam("OUTMBR", false, 2)},
                  1, dspdbr),
        clCommand("DSPOBJD",
                  {clParam("OBJ", true), clParam("OBJTYPE", true, 70), clParam("ASPDEV"), clParam("DETAIL"),
                   clParam("OUTPUT"), clParam("OUTFILE"), clParam("OUTMBR", false, 2)},
                  2, dspobjd),
    };
}

} // namespace emu
