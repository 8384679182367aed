#include "emulator/clinterpreter.h"

#include "emulator/clparser.h"
#include "emulator/hosterror.h"
#include "emulator/job.h"
#include "emulator/sqlite.h"

#include <QHash>
#include <functional>

namespace emu {

namespace {

struct Context {
    Job &job;
    const ClBound &cmd;
};

using Handler = std::function<void(Context &)>;

struct Command {
    ClCommandDef def;
    Handler run;
};

ClParamDef p(const char *keyword, bool required = false, int elements = 1)
{
    return ClParamDef{QString::fromLatin1(keyword), required, elements};
}

[[noreturn]] void badName(const QString &value, const QString &keyword)
{
    throwCl(QStringLiteral("CPF0006"), {}, {clMessage(QStringLiteral("CPD0084"), {value, keyword})});
}

QString checkedName(const QString &value, const QString &keyword)
{
    if (!isValidObjectName(value))
        badName(value, keyword);
    return value;
}

// A qualified object parameter: library resolved (*LIBL searches the library list for an
// existing file, *CURLIB is the current library).
struct ObjectRef {
    QString library;
    QString name;
};

ObjectRef objectParam(Context &c, const QString &keyword, bool mustExist)
{
    const auto [lib, name] = splitQualified(c.cmd.text(keyword));
    ObjectRef r;
    r.name = checkedName(name, keyword);
    if (lib.isEmpty() || lib == u"*LIBL") {
        r.library = QStringLiteral("QGPL");
        if (mustExist) {
            for (const QString &l : c.job.libraryList()) {
                if (c.job.catalog().file(l, r.name)) {
                    r.library = l;
                    break;
                }
            }
        }
    } else if (lib == u"*CURLIB") {
        r.library = c.job.currentSchema() == c.job.userId() ? QStringLiteral("QGPL") : c.job.currentSchema();
    } else {
        r.library = checkedName(lib, keyword);
    }
    return r;
}

void requireLibrary(Context &c, const QString &library)
{
    if (!c.job.catalog().libraryExists(library))
        throwCl(QStringLiteral("CPF2110"), {library});
}

void crtlib(Context &c)
{
    const QString lib = checkedName(c.cmd.text(QStringLiteral("LIB")), QStringLiteral("LIB"));
    if (c.job.catalog().libraryExists(lib))
        throwCl(QStringLiteral("CPF2111"), {lib});
    QString type = c.cmd.text(QStringLiteral("TYPE"), QStringLiteral("*PROD"));
    if (type != u"*PROD" && type != u"*TEST")
        throwCl(QStringLiteral("CPF0006"), {}, {clMessage(QStringLiteral("CPD0084"), {type, QStringLiteral("TYPE")})});
    QString text = c.cmd.text(QStringLiteral("TEXT"));
    if (text == u"*BLANK")
        text.clear();
    c.job.catalog().createLibrary(lib, text, type.mid(1));
}

void dltlib(Context &c)
{
    const QString lib = checkedName(c.cmd.text(QStringLiteral("LIB")), QStringLiteral("LIB"));
    static const QStringList system = {QStringLiteral("QSYS"),      QStringLiteral("QSYS2"), QStringLiteral("SYSIBM"),
                                       QStringLiteral("SYSIBMADM"), QStringLiteral("QGPL"),  QStringLiteral("QUSRSYS"),
                                       QStringLiteral("QTEMP")};
    requireLibrary(c, lib);
    if (system.contains(lib))
        throwCl(QStringLiteral("CPF2113"), {lib});
    c.job.catalog().deleteLibrary(lib);
}

void clrlib(Context &c)
{
    const QString lib = checkedName(c.cmd.text(QStringLiteral("LIB")), QStringLiteral("LIB"));
    requireLibrary(c, lib);
    if (lib != u"QTEMP" && (lib == u"QSYS" || lib == u"QSYS2" || lib == u"SYSIBM" || lib == u"SYSIBMADM"))
        throwCl(QStringLiteral("CPF2161"), {lib});
    Catalog &cat = c.job.catalog();
    // Aliases and views first, so that nothing is left pointing at a deleted file.
    QList<FileInfo> files = cat.files(lib);
    std::stable_sort(files.begin(), files.end(), [](const FileInfo &a, const FileInfo &b) {
        auto rank = [](const FileInfo &f) { return f.kind == FileKind::Alias ? 0 : f.kind == FileKind::View ? 1 : 2; };
        return rank(a) < rank(b);
    });
    for (const FileInfo &f : files)
        cat.deleteFile(lib, f.name);
    execBound(c.job.db(), QStringLiteral("DELETE FROM %1.cat_obj WHERE lib = ?").arg(Catalog::schemaOf(lib)), lib);
}

void crtsrcpf(Context &c)
{
    const ObjectRef f = objectParam(c, QStringLiteral("FILE"), false);
    requireLibrary(c, f.library);
    if (c.job.catalog().file(f.library, f.name))
        throwCl(QStringLiteral("CPF7302"), {f.name, f.library},
                {clMessage(QStringLiteral("CPF5813"), {f.name, f.library})});
    bool ok = true;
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
    FieldDef dta = field("SRCDTA", "CHAR", rcdlen - 12, 0);
    for (FieldDef *fd : {&seq, &dat, &dta}) {
        fd->nullable = false;
        fd->hasDefault = true;
        fd->defaultSql = fd->isCharacter() ? QStringLiteral("''") : QStringLiteral("0");
        fd->ccsid = fd->isCharacter() ? 37 : 0;
        spec.fields << *fd;
    }
    const QString mbr = c.cmd.text(QStringLiteral("MBR"), QStringLiteral("*NONE"));
    spec.addMember = false;
    c.job.catalog().createFile(spec);
    if (mbr != u"*NONE")
        c.job.catalog().addMember(f.library, f.name, mbr == u"*FILE" ? f.name : checkedName(mbr, QStringLiteral("MBR")),
                                  text, QString());
}

void addpfm(Context &c)
{
    const ObjectRef f = objectParam(c, QStringLiteral("FILE"), true);
    const QString mbr = checkedName(c.cmd.text(QStringLiteral("MBR")), QStringLiteral("MBR"));
    requireLibrary(c, f.library);
    const auto info = c.job.catalog().file(f.library, f.name);
    if (!info || !info->hasMembers())
        throwCl(QStringLiteral("CPF7306"), {mbr, f.name, f.library},
                {clMessage(QStringLiteral("CPF9812"), {f.name, f.library})});
    if (c.job.catalog().member(f.library, f.name, mbr))
        throwCl(QStringLiteral("CPF7306"), {mbr, f.name, f.library},
                {clMessage(QStringLiteral("CPF5812"), {f.name, f.library, mbr})});
    QString text = c.cmd.text(QStringLiteral("TEXT"));
    if (text == u"*BLANK")
        text.clear();
    QString type = c.cmd.text(QStringLiteral("SRCTYPE"), QStringLiteral("*NONE"));
    if (type == u"*NONE" || info->kind != FileKind::Source)
        type.clear();
    c.job.catalog().addMember(f.library, f.name, mbr, text, type);
}

void dltf(Context &c)
{
    const ObjectRef f = objectParam(c, QStringLiteral("FILE"), true);
    requireLibrary(c, f.library);
    if (!c.job.catalog().file(f.library, f.name))
        throwCl(QStringLiteral("CPF2105"), {f.name, f.library, QStringLiteral("FILE")});
    c.job.catalog().deleteFile(f.library, f.name);
}

const QHash<QString, Command> &commands()
{
    static const QHash<QString, Command> table = [] {
        QHash<QString, Command> t;
        auto add = [&](const char *name, QList<ClParamDef> params, int positional, Handler h) {
            const QString n = QString::fromLatin1(name);
            t.insert(n, Command{ClCommandDef{n, std::move(params), positional}, std::move(h)});
        };
        add("CRTLIB", {p("LIB", true), p("TYPE"), p("TEXT"), p("AUT"), p("CRTAUT"), p("ASP")}, 3, crtlib);
        add("DLTLIB", {p("LIB", true)}, 1, dltlib);
        add("CLRLIB", {p("LIB", true), p("ASPDEV")}, 1, clrlib);
        add("CRTSRCPF",
            {p("FILE", true), p("RCDLEN"), p("MBR"), p("TEXT"), p("MAXMBRS"), p("SIZE", false, 3), p("CCSID"), p("AUT"),
             p("IGCDTA")},
            4, crtsrcpf);
        add("ADDPFM", {p("FILE", true), p("MBR", true), p("TEXT"), p("EXPDATE"), p("SHARE"), p("SRCTYPE")}, 3, addpfm);
        add("DLTF", {p("FILE", true), p("SYSTEM"), p("RMVCST")}, 1, dltf);
        return t;
    }();
    return table;
}

} // namespace

void runCl(Job &job, const QString &command, bool remote)
{
    std::lock_guard lock(job.mutex());
    const ClCommand parsed = parseCl(command);
    const auto it = commands().find(parsed.name);
    const bool knownLibrary = parsed.library.isEmpty() || parsed.library == u"QSYS" || parsed.library == u"*LIBL";
    if (it == commands().end() || !knownLibrary) {
        const QString lib = parsed.library.isEmpty() ? QStringLiteral("*LIBL") : parsed.library;
        const ClError diag = clMessage(QStringLiteral("CPD0030"), {parsed.name, lib});
        if (remote)
            throwCl(QStringLiteral("CPF0001"), {parsed.name}, {diag});
        throwCl(QStringLiteral("CPF0006"), {}, {diag});
    }
    const ClBound bound = bindCl(parsed, it->def);
    Context ctx{job, bound};
    // A command either completes or changes nothing.
    Savepoint work(job.db());
    it->run(ctx);
    work.commit();
}

} // namespace emu
