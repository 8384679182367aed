// Commands that create, change and delete libraries, files and members.
#include "emulator/catalog.h"
#include "emulator/clsupport.h"
#include "emulator/ddscompiler.h"
#include "emulator/hosterror.h"
#include "emulator/job.h"
#include "emulator/sqlite.h"

namespace emu {

namespace {

void crtlib(ClContext &c)
{
    // The LIB name is checked first, and then CPF2111 is raised if the library already exists,
    // before any other parameter is read.
    const QString lib = checkedName(c.cmd.text(QStringLiteral("LIB")), QStringLiteral("LIB"));
    if (c.job.catalog().libraryExists(lib))
        throwCl(QStringLiteral("CPF2111"), {lib});
    // TYPE defaults to *PROD when it is omitted. Any value other than *PROD or *TEST is rejected
    // with CPF0006 wrapping CPD0084, which names the bad value and the keyword.
    QString type = c.cmd.text(QStringLiteral("TYPE"), QStringLiteral("*PROD"));
    if (type != u"*PROD" && type != u"*TEST")
        throwCl(QStringLiteral("CPF0006"), {}, {clMessage(QStringLiteral("CPD0084"), {type, QStringLiteral("TYPE")})});
    QString text = c.cmd.text(QStringLiteral("TEXT"));
    // The special value *BLANK stands for an empty description, so it is stored as an empty string
    // rather than as literal text.
    if (text == u"*BLANK")
        text.clear();
    // mid(1) drops the leading asterisk, so TYPE(*TEST) is stored as TEST and the default as PROD.
    c.job.catalog().createLibrary(lib, text, type.mid(1));
}

void dltlib(ClContext &c)
{
    const QString lib = checkedName(c.cmd.text(QStringLiteral("LIB")), QStringLiteral("LIB"));
    // DLTLIB refuses these libraries with CPF2113. The existence check runs before this list is
    // consulted, so a missing library fails on that check instead.
    static const QStringList system = {QStringLiteral("QSYS"),      QStringLiteral("QSYS2"), QStringLiteral("SYSIBM"),
                                       QStringLiteral("SYSIBMADM"), QStringLiteral("QGPL"),  QStringLiteral("QUSRSYS"),
                                       QStringLiteral("QTEMP")};
    requireLibrary(c, lib);
    if (system.contains(lib))
        throwCl(QStringLiteral("CPF2113"), {lib});
    c.job.catalog().deleteLibrary(lib);
}

void clrlib(ClContext &c)
{
    const QString lib = checkedName(c.cmd.text(QStringLiteral("LIB")), QStringLiteral("LIB"));
    requireLibrary(c, lib);
    // Only the four system catalog libraries are protected here, so QGPL, QUSRSYS and QTEMP can be
    // cleared even though DLTLIB refuses to delete them.
    if (lib != u"QTEMP" && (lib == u"QSYS" || lib == u"QSYS2" || lib == u"SYSIBM" || lib == u"SYSIBMADM"))
        throwCl(QStringLiteral("CPF2161"), {lib});
    Catalog &cat = c.job.catalog();
    // Aliases and views first, so that nothing is left pointing at a deleted file.
    QList<FileInfo> files = cat.files(lib);
    // Aliases rank 0, views and logical files rank 1, and everything else ranks 2. The sort is
    // stable, so catalog order is kept within a rank; for example, [PF A, view V, alias X] becomes
    // [X, V, A].
    std::stable_sort(files.begin(), files.end(), [](const FileInfo &a, const FileInfo &b) {
        auto rank = [](const FileInfo &f) {
            return f.kind == FileKind::Alias ? 0 : (f.kind == FileKind::View || f.isLogical()) ? 1 : 2;
        };
        return rank(a) < rank(b);
    });
    for (const FileInfo &f : files)
        cat.deleteFile(lib, f.name);
    // Once every file is deleted, any remaining cat_obj rows for the library are removed from the
    // library's own schema, which leaves the library empty but still present.
    execBound(c.job.db(), QStringLiteral("DELETE FROM %1.cat_obj WHERE lib = ?").arg(Catalog::schemaOf(lib)), lib);
}

void crtsrcpf(ClContext &c)
{
    const ObjectRef f = objectParam(c, QStringLiteral("FILE"), false);
    requireLibrary(c, f.library);
    if (c.job.catalog().file(f.library, f.name))
        throwCl(QStringLiteral("CPF7302"), {f.name, f.library},
                {clMessage(QStringLiteral("CPF5813"), {f.name, f.library})});
    bool ok = true;
    // RCDLEN defaults to 92. The lower bound of 13 leaves at least one data character after the 12
    // positions taken by SRCSEQ and SRCDAT.
    const QString rcdlenText = c.cmd.text(QStringLiteral("RCDLEN"), QStringLiteral("92"));
    const int rcdlen = rcdlenText.toInt(&ok);
    if (!ok || rcdlen < 13 || rcdlen > 32766)
        throwCl(QStringLiteral("CPF0006"), {},
                {clMessage(QStringLiteral("CPD0084"), {rcdlenText, QStringLiteral("RCDLEN")})});
    QString text = c.cmd.text(QStringLiteral("TEXT"));
    if (text == u"*BLANK")
        text.clear();
    FileSpec spec;
    spec.library = f.library;
    spec.name = f.name;
    spec.kind = FileKind::Source;
    spec.text = text;
    // This helper builds a FieldDef from a name, SQL type, length and scale. The loop below then
    // gives each of the three fields the same non-null, defaulted shape.
    auto field = [](const char *name, const char *type, int length, int scale) {
        FieldDef f;
        f.name = QString::fromLatin1(name);
        f.sqlType = QString::fromLatin1(type);
        f.length = length;
        f.scale = scale;
        return f;
    };
    FieldDef seq = field("SRCSEQ", "NUMERIC", 6, 2);
    FieldDef dat = field("SRCDAT", "NUMERIC", 6, 0);
    // The two 6-digit numeric fields use 12 positions, so the default length of 92 gives an
    // 80-character SRCDTA.
    FieldDef dta = field("SRCDTA", "CHAR", rcdlen - 12, 0);
    for (FieldDef *fd : {&seq, &dat, &dta}) {
        fd->nullable = false;
        fd->hasDefault = true;
        // Character fields default to '' and carry CCSID 37, while numeric fields default to 0 and
        // get CCSID 0.
        fd->defaultSql = fd->isCharacter() ? QStringLiteral("''") : QStringLiteral("0");
        fd->ccsid = fd->isCharacter() ? 37 : 0;
        spec.fields << *fd;
    }
    const QString mbr = c.cmd.text(QStringLiteral("MBR"), QStringLiteral("*NONE"));
    // createFile is told not to add a member. For CRTSRCPF, MBR defaults to *NONE, so a member is
    // only added when MBR is given; *FILE reuses the file name as the member name.
    spec.addMember = false;
    c.job.catalog().createFile(spec);
    if (mbr != u"*NONE")
        c.job.catalog().addMember(f.library, f.name, mbr == u"*FILE" ? f.name : checkedName(mbr, QStringLiteral("MBR")),
                                  text, QString());
}

void addpfm(ClContext &c)
{
    const ObjectRef f = objectParam(c, QStringLiteral("FILE"), true);
    const QString mbr = checkedName(c.cmd.text(QStringLiteral("MBR")), QStringLiteral("MBR"));
    requireLibrary(c, f.library);
    const auto info = c.job.catalog().file(f.library, f.name);
    // A missing file and a file that cannot hold members both fail with CPF7306, with CPF9812 as
    // the diagnostic underneath.
    if (!info || !info->hasMembers())
        throwCl(QStringLiteral("CPF7306"), {mbr, f.name, f.library},
                {clMessage(QStringLiteral("CPF9812"), {f.name, f.library})});
    // A duplicate member name is also reported as CPF7306, but here CPF5812 is the diagnostic,
    // naming the existing member.
    if (c.job.catalog().member(f.library, f.name, mbr))
        throwCl(QStringLiteral("CPF7306"), {mbr, f.name, f.library},
                {clMessage(QStringLiteral("CPF5812"), {f.name, f.library, mbr})});
    QString text = c.cmd.text(QStringLiteral("TEXT"));
    if (text == u"*BLANK")
        text.clear();
    QString type = c.cmd.text(QStringLiteral("SRCTYPE"), QStringLiteral("*NONE"));
    // SRCTYPE is kept only for source files. For any other file kind, and for *NONE, the member
    // gets an empty type.
    if (type == u"*NONE" || info->kind != FileKind::Source)
        type.clear();
    c.job.catalog().addMember(f.library, f.name, mbr, text, type);
}

void dltf(ClContext &c)
{
    const ObjectRef f = objectParam(c, QStringLiteral("FILE"), true);
    requireLibrary(c, f.library);
    // CPF2105 is raised with FILE as the object type when the file is not in the catalog, so
    // deleteFile is only reached for an existing file.
    if (!c.job.catalog().file(f.library, f.name))
        throwCl(QStringLiteral("CPF2105"), {f.name, f.library, QStringLiteral("FILE")});
    c.job.catalog().deleteFile(f.library, f.name);
}

// Source lines of a member, in sequence order, with trailing blanks removed.
QStringList sourceLines(Job &job, const QString &table)
{
    QStringList lines;
    // rowid breaks ties between equal sequence numbers, so lines that share a SRCSEQ keep their
    // insertion order. Trailing blanks are stripped because the CHAR column pads each line.
    Stmt s(job.db(), QStringLiteral("SELECT SRCDTA FROM %1 ORDER BY SRCSEQ, rowid").arg(table));
    while (s.step()) {
        QString line = s.text(0);
        while (line.endsWith(u' '))
            line.chop(1);
        lines << line;
    }
    return lines;
}

void crtpf(ClContext &c)
{
    Catalog &cat = c.job.catalog();
    const ObjectRef f = objectParam(c, QStringLiteral("FILE"), false);
    requireLibrary(c, f.library);
    if (cat.file(f.library, f.name))
        throwCl(QStringLiteral("CPF7302"), {f.name, f.library},
                {clMessage(QStringLiteral("CPF5813"), {f.name, f.library})});
    // Unlike CRTSRCPF, MBR defaults to *FILE here. *NONE leaves the member name empty, which skips
    // the addMember call at the end.
    const QString mbrParam = c.cmd.text(QStringLiteral("MBR"), QStringLiteral("*FILE"));
    const QString member = mbrParam == u"*FILE"   ? f.name
                           : mbrParam == u"*NONE" ? QString()
                                                  : checkedName(mbrParam, QStringLiteral("MBR"));
    FileSpec spec;
    QString memberText;
    // Giving RCDLEN selects a program-described file. The DDS source path in the else branch is
    // then ignored completely.
    if (c.cmd.has(QStringLiteral("RCDLEN"))) {
        // A program-described file: one character field as long as the record.
        bool ok = false;
        // The accepted range is 1 to 32766. The field takes the file's own name and a '' default,
        // so RCDLEN(100) gives one CHAR(100) field.
        const int len = c.cmd.text(QStringLiteral("RCDLEN")).toInt(&ok);
        if (!ok || len < 1 || len > 32766)
            throwCl(QStringLiteral("CPF0006"), {},
                    {clMessage(QStringLiteral("CPD0084"),
                               {c.cmd.text(QStringLiteral("RCDLEN")), QStringLiteral("RCDLEN")})});
        FieldDef field;
        field.name = f.name;
        field.sqlType = QStringLiteral("CHAR");
        field.length = len;
        field.nullable = false;
        field.hasDefault = true;
        field.defaultSql = QStringLiteral("''");
        spec.library = f.library;
        spec.name = f.name;
        spec.kind = FileKind::Physical;
        spec.fields << field;
    } else {
        // SRCFILE defaults to *LIBL/QDDSSRC, and SRCMBR defaults to the name of the file being
        // created.
        const ObjectRef src = objectRef(c, c.cmd.text(QStringLiteral("SRCFILE"), QStringLiteral("*LIBL/QDDSSRC")),
                                        QStringLiteral("SRCFILE"), true);
        QString srcMbr = c.cmd.text(QStringLiteral("SRCMBR"), QStringLiteral("*FILE"));
        srcMbr = srcMbr == u"*FILE" ? f.name : checkedName(srcMbr, QStringLiteral("SRCMBR"));
        const auto srcInfo = cat.file(src.library, src.name);
        // The source file must exist and be of the Source kind. Either failure is reported as
        // CPF7302 on the new file, with CPF9812 naming the source file.
        if (!srcInfo || srcInfo->kind != FileKind::Source)
            throwCl(QStringLiteral("CPF7302"), {f.name, f.library},
                    {clMessage(QStringLiteral("CPF9812"), {src.name, src.library})});
        const auto m = cat.member(src.library, src.name, srcMbr);
        if (!m)
            throwCl(QStringLiteral("CPF7302"), {f.name, f.library},
                    {clMessage(QStringLiteral("CPF9815"), {src.name, src.library, srcMbr})});
        // The member's lines are compiled in sequence order, and ddsFileLookup lets the DDS
        // compiler resolve the other files it refers to.
        const DdsResult result = compileDds(sourceLines(c.job, m->table), f.library, f.name, ddsFileLookup(c.job));
        if (!result.ok) {
            QList<ClError> diagnostics;
            for (const DdsMessage &d : result.messages) {
                if (d.severity >= 20)
                    diagnostics << ClError{d.id, QStringLiteral("Line ") + QString::number(d.line)
                                                     + QStringLiteral(": ") + d.text};
            }
            throwCl(QStringLiteral("CPF7302"), {f.name, f.library}, diagnostics);
        }
        spec = result.spec;
        memberText = m->text;
    }
    // With the default *SRCMBRTXT, text set by the DDS is kept; otherwise the source member's text
    // is used. For RCDLEN files memberText is empty, so the description stays empty.
    const QString text = textParam(c, QStringLiteral("TEXT"), QStringLiteral("*SRCMBRTXT"));
    if (text != u"*SRCMBRTXT")
        spec.text = text;
    else if (spec.text.isEmpty())
        spec.text = memberText;
    // The member is added separately so that it gets the file's final text. It is skipped entirely
    // when MBR(*NONE) was given.
    spec.addMember = false;
    cat.createFile(spec);
    if (!member.isEmpty())
        cat.addMember(f.library, f.name, member, spec.text, QString());
}

} // namespace

QList<ClCommandEntry> objectCommands()
{
    // Each entry ties a command name and its parameter list to one of the handlers above. The
    // parameter lists are given in the order in which the parameters may be written positionally.
    return {
        clCommand(
            "CRTLIB",
            {clParam("LIB", true), clParam("TYPE"), clText(), clParam("AUT"), clParam("CRTAUT"), clParam("ASP")},
            3, crtlib),
        clCommand("DLTLIB", {clParam("LIB", true)}, 1, dltlib),
        clCommand("CLRLIB", {clParam("LIB", true), clParam("ASPDEV")}, 1, clrlib),
        clCommand("CRTSRCPF",
                  {clParam("FILE", true), clParam("RCDLEN"), clParam("MBR"), clText(), clParam("MAXMBRS"),
                   clParam("SIZE", false, 3), clParam("CCSID"), clParam("AUT"), clParam("IGCDTA")},
                  4, crtsrcpf),
        clCommand("ADDPFM",
                  {clParam("FILE", true), clParam("MBR", true), clText(), clParam("EXPDATE"), clParam("SHARE"),
                   clParamMax("SRCTYPE", 10)},
                  3, addpfm),
        clCommand("CRTPF",
                  {clParam("FILE", true), clParam("SRCFILE"), clParam("SRCMBR"), clParam("RCDLEN"), clParam("GENLVL"),
                   clParam("FLAG"), clParam("FILETYPE"), clParam("MBR"), clParam("SYSTEM"), clParam("EXPDATE"),
                   clParam("MAXMBRS"), clText(), clParam("OPTION", false, 4), clParam("SIZE", false, 3),
                   clParam("AUT"), clParam("CCSID")},
                  4, crtpf),
        clCommand("DLTF", {clParam("FILE", true), clParam("SYSTEM"), clParam("RMVCST")}, 1, dltf),
    };
}

} // namespace emu
