// Commands that work on existing files and objects: members, rename, move, duplicate,
// description, copy, and the system clock.
#include "emulator/catalog.h"
#include "emulator/clsupport.h"
#include "emulator/hosterror.h"
#include "emulator/job.h"
#include "emulator/sqlconstraints.h"
#include "emulator/sqlite.h"
#include "emulator/sqllexer.h"

#include <QRegularExpression>
#include <QTime>

namespace emu {

namespace {

// OBJTYPE value that sends a command to the file catalog calls; every other accepted type goes
// through the generic object calls.
const QString File = QStringLiteral("*FILE");

// *QRYDFN and *QMQRY are the only non-file types these commands accept.
bool isQueryType(const QString &type)
{
    return type == u"*QRYDFN" || type == u"*QMQRY";
}

// OBJTYPE must be *FILE or a query type; anything else fails with CPF0006 and a CPD0084 diagnostic
// naming the value and keyword, so callers only need to branch on File versus the generic path.
QString objectType(ClContext &c)
{
    const QString type = c.cmd.text(QStringLiteral("OBJTYPE"));
    if (type != File && !isQueryType(type))
        throwCl(QStringLiteral("CPF0006"), {},
                {clMessage(QStringLiteral("CPD0084"), {type, QStringLiteral("OBJTYPE")})});
    return type;
}

// Files are looked up through file() and every other type through objectExists(), since the two
// are kept in separate catalog calls.
bool objectExists(Job &job, const QString &library, const QString &name, const QString &type)
{
    return type == File ? job.catalog().file(library, name).has_value()
                        : job.catalog().objectExists(library, name, type);
}

// The library is checked first so that a missing library reports CPF2110 rather than CPF2105;
// type.mid(1) drops the leading asterisk, so *FILE is reported as FILE.
void requireObject(Job &job, const QString &library, const QString &name, const QString &type)
{
    if (!job.catalog().libraryExists(library))
        throwCl(QStringLiteral("CPF2110"), {library});
    if (!objectExists(job, library, name, type))
        throwCl(QStringLiteral("CPF2105"), {name, library, type.mid(1)});
}

// A file whose member is addressed: the member itself, or the first one for *FIRST.
struct MemberRef {
    FileInfo file;
    QString member;
};

// Resolves the file keyword to a catalog file, failing with missingId plus a CPF9812 diagnostic
// when it is absent. The member keyword defaults to *FIRST, which becomes the first member the
// catalog lists, and a memberless file fails with CPF3141. An explicit member name only has its
// syntax checked here, so callers must confirm that it exists.
MemberRef memberParam(ClContext &c, const QString &fileKeyword, const QString &memberKeyword, const QString &missingId)
{
    const ObjectRef f = objectParam(c, fileKeyword, true);
    requireLibrary(c, f.library);
    const auto info = c.job.catalog().file(f.library, f.name);
    if (!info)
        throwCl(missingId, {f.name, f.library}, {clMessage(QStringLiteral("CPF9812"), {f.name, f.library})});
    QString member = c.cmd.text(memberKeyword, QStringLiteral("*FIRST"));
    const QList<MemberInfo> members = c.job.catalog().members(f.library, f.name);
    if (member == u"*FIRST") {
        if (members.isEmpty())
            throwCl(QStringLiteral("CPF3141"), {f.name, QStringLiteral("*FIRST")});
        member = members.first().name;
    } else {
        checkedName(member, memberKeyword);
    }
    return {*info, member};
}

// MBR is required and has no *FIRST form; a member that does not exist fails with CPF7310 and a
// CPF9815 diagnostic before removeMember is called.
void rmvm(ClContext &c)
{
    const ObjectRef f = objectParam(c, QStringLiteral("FILE"), true);
    const QString mbr = checkedName(c.cmd.text(QStringLiteral("MBR")), QStringLiteral("MBR"));
    requireLibrary(c, f.library);
    if (!c.job.catalog().member(f.library, f.name, mbr))
        throwCl(QStringLiteral("CPF7310"), {mbr, f.name, f.library},
                {clMessage(QStringLiteral("CPF9815"), {f.name, f.library, mbr})});
    c.job.catalog().removeMember(f.library, f.name, mbr);
}

// memberParam already resolves *FIRST, so this lookup only catches an explicit MBR name that the
// file lacks.
void clrpfm(ClContext &c)
{
    const MemberRef m = memberParam(c, QStringLiteral("FILE"), QStringLiteral("MBR"), QStringLiteral("CPF3142"));
    if (!c.job.catalog().member(m.file.library, m.file.name, m.member))
        throwCl(QStringLiteral("CPF3141"), {m.file.name, m.member});
    c.job.catalog().clearMember(m.file.library, m.file.name, m.member);
}

// Renames within one library: the source must exist and the new name must be free, else CPF2112.
// Example: OBJ(LIB1/A) NEWOBJ(B) OBJTYPE(*FILE) calls renameFile(LIB1, A, LIB1, B).
void rnmobj(ClContext &c)
{
    const ObjectRef o = objectParam(c, QStringLiteral("OBJ"), true);
    const QString type = objectType(c);
    const QString newName = checkedName(c.cmd.text(QStringLiteral("NEWOBJ")), QStringLiteral("NEWOBJ"));
    requireObject(c.job, o.library, o.name, type);
    if (objectExists(c.job, o.library, newName, type))
        throwCl(QStringLiteral("CPF2112"), {newName, o.library, type.mid(1)});
    if (type == File)
        c.job.catalog().renameFile(o.library, o.name, o.library, newName);
    else
        c.job.catalog().renameObject(o.library, o.name, type, o.library, newName);
}

// Moves by renaming into TOLIB under the same name, using the same catalog calls as rnmobj; the
// target library must exist and must not already hold that name and type.
void movobj(ClContext &c)
{
    const ObjectRef o = objectParam(c, QStringLiteral("OBJ"), true);
    const QString type = objectType(c);
    const QString toLib = checkedName(c.cmd.text(QStringLiteral("TOLIB")), QStringLiteral("TOLIB"));
    requireObject(c.job, o.library, o.name, type);
    requireLibrary(c, toLib);
    // Objects do not move into or out of a job's temporary library.
    if ((o.library == u"QTEMP") != (toLib == u"QTEMP"))
        throwCl(QStringLiteral("CPF2160"), {type.mid(1)});
    // Checked after the QTEMP rule, so a move across QTEMP reports CPF2160 even when the name is
    // also taken.
    if (objectExists(c.job, toLib, o.name, type))
        throwCl(QStringLiteral("CPF2112"), {o.name, toLib, type.mid(1)});
    if (type == File)
        c.job.catalog().renameFile(o.library, o.name, toLib, o.name);
    else
        c.job.catalog().renameObject(o.library, o.name, type, toLib, o.name);
}

// Duplicates a file or query object, optionally under a new name and into another library; every
// value is resolved and checked before anything is written.
void crtdupobj(ClContext &c)
{
    const QString name = checkedName(c.cmd.text(QStringLiteral("OBJ")), QStringLiteral("OBJ"));
    // Resolving *LIBL/name gives the library in which the object is found; that library is used
    // when FROMLIB is *LIBL or *CURLIB, and any other FROMLIB is taken as given.
    const ObjectRef from = objectRef(c, QStringLiteral("*LIBL/") + name, QStringLiteral("OBJ"), true);
    QString fromLib = c.cmd.text(QStringLiteral("FROMLIB"), QStringLiteral("*LIBL"));
    fromLib =
        (fromLib == u"*LIBL" || fromLib == u"*CURLIB") ? from.library : checkedName(fromLib, QStringLiteral("FROMLIB"));
    const QString type = objectType(c);
    QString toLib = c.cmd.text(QStringLiteral("TOLIB"), QStringLiteral("*FROMLIB"));
    // TOLIB defaults to *FROMLIB, the resolved source library. Example: OBJ(A) with A found in
    // LIB1 and TOLIB and NEWOBJ both defaulted targets LIB1/A, which already exists, so the
    // command fails with CPF2130.
    toLib = toLib == u"*FROMLIB"  ? fromLib
            : toLib == u"*CURLIB" ? currentLibrary(c.job)
                                  : checkedName(toLib, QStringLiteral("TOLIB"));
    QString newName = c.cmd.text(QStringLiteral("NEWOBJ"), QStringLiteral("*OBJ"));
    // *OBJ and *SAME both keep the source object's name.
    newName = newName == u"*OBJ" || newName == u"*SAME" ? name : checkedName(newName, QStringLiteral("NEWOBJ"));
    // DATA is only compared with *YES, so any other value duplicates a file without its records.
    const QString data = c.cmd.text(QStringLiteral("DATA"), QStringLiteral("*NO"));
    // Constraints go with a file by default (CST(*YES)), as on IBM i.
    const QString cst = c.cmd.text(QStringLiteral("CST"), QStringLiteral("*YES"));
    if (cst != u"*YES" && cst != u"*NO")
        throwCl(QStringLiteral("CPF0006"), {}, {clMessage(QStringLiteral("CPD0084"), {cst, QStringLiteral("CST")})});
    requireObject(c.job, fromLib, name, type);
    requireLibrary(c, toLib);
    // A name already used in the target library fails with CPF2130 carrying a CPF2112 diagnostic.
    if (objectExists(c.job, toLib, newName, type))
        throwCl(QStringLiteral("CPF2130"), {QStringLiteral("0"), QStringLiteral("1")},
                {clMessage(QStringLiteral("CPF2112"), {newName, toLib, type.mid(1)})});
    // Copying into QTEMP is always allowed; copying out of QTEMP fails for views and logical
    // files; copies within QTEMP or between permanent libraries are not restricted here.
    if (fromLib != u"QTEMP" && toLib == u"QTEMP") {
        // Fine: a permanent object copied into the job's library.
    } else if (fromLib == u"QTEMP" && toLib != u"QTEMP") {
        // file() only finds *FILE objects, so query objects copied out of QTEMP pass this check.
        const auto info = c.job.catalog().file(fromLib, name);
        if (info && (info->kind == FileKind::View || info->isLogical()))
            throwCl(QStringLiteral("CPF2130"), {QStringLiteral("0"), QStringLiteral("1")},
                    {clMessage(QStringLiteral("CPF2160"), {type.mid(1)})});
    }
    if (type == File) {
        // duplicateFile receives both the DATA and CST choices; with CST(*YES) the constraints
        // module is also called to copy constraints from the source file to the new one.
        c.job.catalog().duplicateFile(fromLib, name, toLib, newName, data == u"*YES", cst == u"*YES");
        if (cst == u"*YES")
            constraints::duplicate(c.job.catalog(), fromLib, name, toLib, newName);
    } else {
        // A query object is copied by adding a new catalog entry with the source's attribute and
        // text, then setting its info from the source.
        const auto o = c.job.catalog().object(fromLib, name, type);
        c.job.catalog().addObject(toLib, newName, type, o->attribute, o->text);
        c.job.catalog().setObjectInfo(toLib, newName, type, o->info);
    }
}

// Only TEXT is changed; the object must exist even when TEXT is absent or *SAME, in which case
// nothing is written.
void chgobjd(ClContext &c)
{
    const ObjectRef o = objectParam(c, QStringLiteral("OBJ"), true);
    const QString type = objectType(c);
    requireObject(c.job, o.library, o.name, type);
    if (!c.cmd.has(QStringLiteral("TEXT")) || c.cmd.text(QStringLiteral("TEXT")) == u"*SAME")
        return;
    const QString text = textParam(c, QStringLiteral("TEXT"));
    if (type == File) {
        c.job.catalog().setFileText(o.library, o.name, text);
    } else {
        const auto obj = c.job.catalog().object(o.library, o.name, type);
        // The text is changed by re-adding the object with its old attribute and new text, then
        // restoring its info as it was read.
        c.job.catalog().addObject(o.library, o.name, type, obj->attribute, text);
        c.job.catalog().setObjectInfo(o.library, o.name, type, obj->info);
    }
}

// Each cpyf failure is CPF2817 with the specific message attached as its diagnostic; [[noreturn]]
// lets the code after each check assume the failing case has left.
[[noreturn]] void copyFailed(const QString &diagnostic, const QStringList &args)
{
    throwCl(QStringLiteral("CPF2817"), {}, {clMessage(diagnostic, args)});
}

// Copies records from one member or view into a target member with one INSERT ... SELECT. The
// order is: check MBROPT, resolve the source, find or create the target file, resolve the target
// member, pair columns, check the row count, clear for *REPLACE, insert, then touch the target
// member.
void cpyf(ClContext &c)
{
    Catalog &cat = c.job.catalog();
    const ObjectRef from = objectParam(c, QStringLiteral("FROMFILE"), true);
    const ObjectRef to = objectParam(c, QStringLiteral("TOFILE"), true);
    const QString mbrOpt = c.cmd.text(QStringLiteral("MBROPT"), QStringLiteral("*NONE"));
    const QString crtFile = c.cmd.text(QStringLiteral("CRTFILE"), QStringLiteral("*NO"));
    const QString fmtOpt = c.cmd.text(QStringLiteral("FMTOPT"), QStringLiteral("*NONE"));
    static const QStringList mbrOpts = {QStringLiteral("*NONE"), QStringLiteral("*ADD"), QStringLiteral("*REPLACE"),
                                        QStringLiteral("*UPDADD")};
    if (!mbrOpts.contains(mbrOpt))
        throwCl(QStringLiteral("CPF0006"), {},
                {clMessage(QStringLiteral("CPD0084"), {mbrOpt, QStringLiteral("MBROPT")})});
    if (!cat.libraryExists(from.library))
        copyFailed(QStringLiteral("CPF2110"), {from.library});
    const auto fromInfo = cat.file(from.library, from.name);
    // A file with no members is only accepted as a source when it is a logical file or a view.
    if (!fromInfo
        || (!fromInfo->hasMembers() && !fromInfo->isLogical() && fromInfo->kind != FileKind::View))
        copyFailed(QStringLiteral("CPF2802"), {from.name, from.library});
    const QList<MemberInfo> fromMembers = cat.members(from.library, from.name);
    QString fromMbr = c.cmd.text(QStringLiteral("FROMMBR"), QStringLiteral("*FIRST"));
    std::optional<MemberInfo> source;
    // A view has no members, so a MemberInfo named after the file with the view's sqlRef as its
    // table is built, and the count and SELECT read the view directly.
    if (fromInfo->kind == FileKind::View) {
        source = MemberInfo{from.name, QString(), QString(), fromInfo->sqlRef, {}, {}};
    } else if (fromMbr == u"*FIRST") {
        if (!fromMembers.isEmpty())
            source = fromMembers.first();
    } else {
        // A FROMMBR that does not exist leaves source empty and is reported below with CPF9815.
        source = cat.member(from.library, from.name, checkedName(fromMbr, QStringLiteral("FROMMBR")));
    }
    if (!source)
        copyFailed(QStringLiteral("CPF9815"), {from.name, from.library, fromMbr});
    const QList<FieldDef> fromFields = cat.fields(from.library, from.name);
    QString toMbr = c.cmd.text(QStringLiteral("TOMBR"), QStringLiteral("*FIRST"));

    auto toInfo = cat.file(to.library, to.name);
    bool created = false;
    // A missing target is created only with CRTFILE(*YES), and only after its library is confirmed
    // to exist.
    if (!toInfo) {
        if (crtFile != u"*YES")
            copyFailed(QStringLiteral("CPF2858"), {to.name, to.library});
        if (!cat.libraryExists(to.library))
            copyFailed(QStringLiteral("CPF2110"), {to.library});
        // The new file has the from-file's record layout and one member.
        FileSpec spec;
        spec.library = to.library;
        spec.name = to.name;
        // Source files stay source files; every other source kind, logical files and views
        // included, becomes a physical file.
        spec.kind = fromInfo->kind == FileKind::Source ? FileKind::Source : FileKind::Physical;
        spec.text = fromInfo->text;
        spec.format = fromInfo->format;
        spec.fields = fromFields;
        // The file is created without a member so that its single member can be added under the
        // name TOMBR selects.
        spec.addMember = false;
        cat.createFile(spec);
        // TOMBR(*FIRST) names the new member after the source member; copying member M1 with TOMBR
        // defaulted creates member M1.
        const QString newMember = toMbr == u"*FIRST" ? source->name : checkedName(toMbr, QStringLiteral("TOMBR"));
        cat.addMember(to.library, to.name, newMember, source->text, source->sourceType);
        toMbr = newMember;
        toInfo = cat.file(to.library, to.name);
        created = true;
    } else if (!toInfo->hasMembers()) {
        copyFailed(QStringLiteral("CPF2858"), {to.name, to.library});
    }
    // An existing target needs MBROPT *ADD, *REPLACE or *UPDADD; a file created by this command
    // may be filled with MBROPT(*NONE).
    if (!created && mbrOpt == u"*NONE")
        copyFailed(QStringLiteral("CPF2864"), {to.name, to.library});
    const QList<MemberInfo> toMembers = cat.members(to.library, to.name);
    if (toMbr == u"*FIRST") {
        if (toMembers.isEmpty())
            copyFailed(QStringLiteral("CPF9815"), {to.name, to.library, toMbr});
        toMbr = toMembers.first().name;
    } else if (!cat.member(to.library, to.name, checkedName(toMbr, QStringLiteral("TOMBR")))) {
        cat.addMember(to.library, to.name, toMbr, source->text, source->sourceType);
    }
    // By this point the target member either was found or was added above.
    const MemberInfo target = *cat.member(to.library, to.name, toMbr);

    // Fields are matched by name; without FMTOPT(*MAP/*DROP/*NOCHK) the formats must agree.
    const QList<FieldDef> toFields = cat.fields(to.library, to.name);
    QStringList fromCols, toCols;
    // same is true only when both files have the same field names in the same order.
    bool same = fromFields.size() == toFields.size();
    for (qsizetype i = 0; same && i < toFields.size(); ++i)
        same = toFields[i].name == fromFields[i].name;
    // *NOCHK pairs fields by position up to the shorter list, ignoring names: from (A,B,C) and to
    // (X,Y) give A into X and B into Y.
    if (fmtOpt == u"*NOCHK") {
        for (qsizetype i = 0; i < std::min(fromFields.size(), toFields.size()); ++i) {
            fromCols << quoteIdent(fromFields[i].name);
            toCols << quoteIdent(toFields[i].name);
        }
    } else {
        // Any other FMTOPT pairs fields by name in the to-file's order; *NONE additionally
        // requires identical formats. Example: from (A,B) and to (B,C) with FMTOPT(*MAP) copy only
        // B, leaving C to its column default.
        if (!same && fmtOpt == u"*NONE")
            copyFailed(QStringLiteral("CPF2963"), {from.name, to.name});
        for (const FieldDef &t : toFields) {
            for (const FieldDef &f : fromFields) {
                if (f.name == t.name) {
                    fromCols << quoteIdent(f.name);
                    toCols << quoteIdent(t.name);
                }
            }
        }
    }
    // The empty-source check runs before the *REPLACE clear, so an empty source fails without
    // emptying the target; with *ADD or *UPDADD an empty source inserts nothing and succeeds.
    const qint64 count = scalar(c.job.db(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(source->table)).toLongLong();
    if (count == 0 && (created || mbrOpt == u"*REPLACE"))
        copyFailed(QStringLiteral("CPF2869"), {source->name, from.name, from.library});
    // *REPLACE clears the target member first; *ADD and *UPDADD both append here.
    if (mbrOpt == u"*REPLACE")
        cat.clearMember(to.library, to.name, target.name);
    execSql(c.job.db(), QStringLiteral("INSERT INTO %1(%2) SELECT %3 FROM %4")
                            .arg(target.table, toCols.join(u','), fromCols.join(u','), source->table));
    cat.touchMember(to.library, to.name, target.name);
}

// Only QTIME can be changed. VALUE must be HHMMSS with an optional three-digit fraction that is
// ignored: 143025123 sets 14:30:25, while 256000 gives an invalid QTime and fails with CPF1030.
void chgsysval(ClContext &c)
{
    const QString name = c.cmd.text(QStringLiteral("SYSVAL"));
    if (name != u"QTIME")
        throwCl(QStringLiteral("CPF1028"), {name});
    const QString value = c.cmd.text(QStringLiteral("VALUE"));
    static const QRegularExpression digits(QStringLiteral("^(\\d{2})(\\d{2})(\\d{2})(\\d{3})?$"));
    const auto m = digits.match(value);
    const QTime wanted =
        m.hasMatch() ? QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()) : QTime();
    if (!wanted.isValid())
        throwCl(QStringLiteral("CPF1030"), {value, name});
    c.job.setClock(wanted);
}

// Checks only that SYSVAL is one of the five names listed; any other name fails with CPF1028, and
// nothing else happens here.
void dspsysval(ClContext &c)
{
    const QString name = c.cmd.text(QStringLiteral("SYSVAL"));
    static const QStringList known = {QStringLiteral("QTIME"), QStringLiteral("QDATE"), QStringLiteral("QDATFMT"),
                                      QStringLiteral("QDATSEP"), QStringLiteral("QTIMSEP")};
    if (!known.contains(name))
        throwCl(QStringLiteral("CPF1028"), {name});
}

// OPTION must be *CNTRLD or *IMMED; both lead to the same Job::endJob call.
void endjob(ClContext &c)
{
    const QString job = c.cmd.text(QStringLiteral("JOB"));
    const QString option = c.cmd.text(QStringLiteral("OPTION"), QStringLiteral("*CNTRLD"));
    if (option != u"*CNTRLD" && option != u"*IMMED")
        throwCl(QStringLiteral("CPF0006"), {}, {clMessage(QStringLiteral("CPD0084"), {option, QStringLiteral("OPTION")})});
    // A controlled end gives the job no time here: both end it before its next request.
    if (Job::endJob(c.job, job) != 1) {
        // The JOB value is split on '/' for the message: 123456/USER/JOBNAME gives JOBNAME, USER,
        // 123456, and a bare JOBNAME gives JOBNAME, *N, *N.
        const QStringList parts = job.split(u'/');
        throwCl(QStringLiteral("CPF1321"), {parts.value(parts.size() - 1), parts.size() > 1 ? parts.value(parts.size() - 2)
                                                                                             : QStringLiteral("*N"),
                                            parts.size() > 2 ? parts.value(0) : QStringLiteral("*N")});
    }
}

} // namespace

// Each entry ties a command name and the keywords it accepts to its handler; keywords such as
// SYSTEM, ASPDEV, TOASPDEV, TRG, PRINT, RCDFMT, FROMRCD, TORCD, ERRLVL, OUTPUT and DELAY are
// accepted but never read by the handlers above.
QList<ClCommandEntry> fileCommands()
{
    return {
        clCommand("RMVM", {clParam("FILE", true), clParam("MBR", true)}, 2, rmvm),
        clCommand("CLRPFM", {clParam("FILE", true), clParam("MBR")}, 2, clrpfm),
        clCommand("RNMOBJ",
                  {clParam("OBJ", true), clParam("OBJTYPE", true), clParam("NEWOBJ", true), clParam("SYSTEM"),
                   clParam("ASPDEV")},
                  3, rnmobj),
        clCommand("MOVOBJ",
                  {clParam("OBJ", true), clParam("OBJTYPE", true), clParam("TOLIB", true), clParam("TOASPDEV")}, 3,
                  movobj),
        clCommand("CRTDUPOBJ",
                  {clParam("OBJ", true), clParam("FROMLIB", true), clParam("OBJTYPE", true), clParam("TOLIB"),
                   clParam("NEWOBJ"), clParam("ASPDEV"), clParam("TOASPDEV"), clParam("DATA"), clParam("CST"),
                   clParam("TRG")},
                  5, crtdupobj),
        clCommand("CHGOBJD", {clParam("OBJ", true), clParam("OBJTYPE", true), clText()}, 2, chgobjd),
        clCommand("CPYF",
                  {clParam("FROMFILE", true), clParam("TOFILE", true), clParam("FROMMBR"), clParam("TOMBR"),
                   clParam("MBROPT"), clParam("CRTFILE"), clParam("PRINT", false, 3), clParam("RCDFMT"),
                   clParam("FROMRCD"), clParam("TORCD"), clParam("FMTOPT", false, 2), clParam("ERRLVL")},
                  3, cpyf),
        clCommand("CHGSYSVAL", {clParam("SYSVAL", true), clParam("VALUE", true)}, 2, chgsysval),
        clCommand("DSPSYSVAL", {clParam("SYSVAL", true), clParam("OUTPUT")}, 1, dspsysval),
        clCommand("ENDJOB",
                  {clParam("JOB", true), clParam("OPTION"), clParam("DELAY"), clParam("SPLFILE"), clParam("LOGLMT"),
                   clParam("ADLINTJOBS"), clParam("DUPJOBOPT")},
                  4, endjob),
    };
}

} // namespace emu
