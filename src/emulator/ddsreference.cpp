/*
 * Resolves the files a DDS source refers to and checks keyword values for the DDS compiler.
 * ddsFileLookup returns a function that searches, library by library, the job's catalogue and then
 * the built-in QSYS model outfiles. The result is a DdsFormat whose field() finds a field by name.
 * The other free functions split qualified names, apply relative sizes, and return an error text,
 * or an empty one, for EDTCDE, EDTWRD, ALIAS and graphic CCSIDs.
 */
#include "emulator/ddsreference.h"

#include "emulator/clparser.h"
#include "emulator/job.h"
#include "emulator/outfilemodels.h"

#include <algorithm>

namespace emu {

// Linear search where the first match wins. The pointer points into fields, so it is good only
// while this DdsFormat and its list stay unchanged.
const FieldDef *DdsFormat::field(const QString &name) const
{
    for (const FieldDef &f : fields)
        if (f.name == name)
            return &f;
    return nullptr;
}

namespace {

std::optional<DdsFormat> catalogFormat(Catalog &cat, const QString &library, const QString &file)
{
    const auto info = cat.file(library, file);
    // A file for which isData() is false counts as not found.
    if (!info || !info->isData())
        return std::nullopt;
    DdsFormat f;
    f.library = info->library;
    f.file = info->name;
    // A file with no recorded format name uses its own name as the format.
    f.format = info->format.isEmpty() ? info->name : info->format;
    f.fields = cat.fields(info->library, info->name);
    return f;
}

// IBM ships these model files in QSYS; sources refer to them for the layouts of the
// display commands' outfiles.
std::optional<DdsFormat> modelFormat(const QString &library, const QString &file)
{
    // Model files exist only under QSYS, which a *LIBL search reaches only when it is on the
    // library list.
    if (library != u"QSYS")
        return std::nullopt;
    for (const OutfileModel *m : {&dspffdModel(), &mbrlistModel(), &selectModel(), &memberModel(), &ddmModel(),
                                  &dbrModel(), &objdModel()}) {
        if (m->file == file)
            return DdsFormat{m->library, m->file, m->format, m->fields};
    }
    return std::nullopt;
}

bool allDigits(const QString &s)
{
    // Empty text fails, so blank or sign-only positions are never all digits.
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

DdsFileLookup ddsFileLookup(Job &job)
{
    // job is captured by reference, so the Job must outlive the returned function.
    return [&job](const QString &library, const QString &file) -> std::optional<DdsFormat> {
        // For each library in order, the catalogue is tried before the models, and the first hit
        // wins.
        const QStringList libraries = library.isEmpty() || library == u"*LIBL" ? job.libraryList()
                                                                                : QStringList{library};
        for (const QString &lib : libraries) {
            if (auto f = catalogFormat(job.catalog(), lib, file))
                return f;
            if (auto f = modelFormat(lib, file))
                return f;
        }
        return std::nullopt;
    };
}

DdsQualified splitDdsQualified(const QString &text)
{
    const auto [library, name] = splitQualified(text);
    DdsQualified q{library, name, false};
    // *LIBL passes as a library and is then cleared, so lookups read it as a library-list search.
    q.ok = isValidObjectName(name) && (library.isEmpty() || library == u"*LIBL" || isValidObjectName(library));
    if (q.library == u"*LIBL")
        q.library.clear();
    return q;
}

DdsRelative ddsRelative(const QString &text, int base)
{
    DdsRelative r;
    r.value = base;
    if (text.isEmpty())
        return r;
    r.given = true;
    const QChar sign = text[0];
    const QString digits = sign == u'+' || sign == u'-' ? text.mid(1) : text;
    if (!allDigits(digits)) {
        r.ok = false;
        return r;
    }
    const int n = digits.toInt();
    // With base 10: "+3" gives 13, "-3" gives 7 and "3" gives 3. A lone "+" leaves no digits and
    // sets ok false.
    r.value = sign == u'+' ? base + n : sign == u'-' ? base - n : n;
    return r;
}

QString ddsEditCodeError(const QString &code, const QString &fill, QChar typeLetter)
{
    // Edit codes apply to the numeric types a program edits; IBM keeps them off floating
    // point, and so do we.
    if (typeLetter != u'P' && typeLetter != u'S' && typeLetter != u'B')
        return QStringLiteral("EDTCDE is valid only for packed, zoned or binary fields");
    static const QString combination = QStringLiteral("1234ABCDJKLMNOPQ");
    static const QString plain = QStringLiteral("WXYZ56789");
    // A single character from either set. Only the combination codes may take a fill.
    if (code.size() != 1 || (!combination.contains(code) && !plain.contains(code)))
        return QStringLiteral("edit code %1 not valid; 1-4, A-D, J-Q, W-Z or 5-9 expected").arg(code);
    if (fill.isEmpty())
        return QString();
    if (!combination.contains(code))
        return QStringLiteral("edit code %1 takes no asterisk fill or currency symbol").arg(code);
    // The fill must be one character that is not a letter, digit or blank, such as *.
    if (fill.size() != 1 || fill[0].isLetterOrNumber() || fill[0] == u' ')
        return QStringLiteral("%1 is neither * nor a currency symbol").arg(fill);
    return QString();
}

QString ddsEditWordError(const QString &word, QChar typeLetter, int digits)
{
    if (typeLetter != u'P' && typeLetter != u'S' && typeLetter != u'B')
        return QStringLiteral("EDTWRD is valid only for packed, zoned or binary fields");
    if (word.isEmpty())
        return QStringLiteral("the edit word is empty");
    // The body holds a position for every digit: its blanks, plus the zero-suppressing 0 or
    // asterisk when there is one. A binary field's declared digits are not kept, so its edit
    // word is not counted.
    const qsizetype lastBlank = word.lastIndexOf(u' ');
    qsizetype suppress = word.indexOf(u'0');
    const qsizetype star = word.indexOf(u'*');
    if (star >= 0 && (suppress < 0 || star < suppress))
        suppress = star;
    // For "  0.": blanks at 0 and 1 give 2, and the 0 at index 2 is at most lastBlank+1, which
    // adds 1, for 3 positions.
    const int positions = int(word.count(u' ')) + (suppress >= 0 && suppress <= lastBlank + 1 ? 1 : 0);
    if (typeLetter != u'B' && positions != digits)
        return QStringLiteral("the edit word has %1 digit positions for %2 digits")
            .arg(QString::number(positions), QString::number(digits));
    return QString();
}

bool ddsGraphicCcsid(int ccsid)
{
    static constexpr int graphic[] = {13488, 1200, 65535, 300, 834, 835, 837, 4396, 4930, 4933, 16684};
    return std::find(std::begin(graphic), std::end(graphic), ccsid) != std::end(graphic);
}

QString ddsAliasError(const QString &alias)
{
    // WHALIS holds 30 characters; longer alternative names are refused rather than cut.
    if (alias.size() > 30)
        return QStringLiteral("alternative name %1 is longer than 30 characters").arg(alias);
    const auto start = [](QChar c) { return (c >= u'A' && c <= u'Z') || c == u'$' || c == u'#' || c == u'@'; };
    // Only upper-case letters, $, # and @ may start the name; digits and _ may follow.
    const bool ok = !alias.isEmpty() && start(alias[0])
                    && std::all_of(alias.begin(), alias.end(),
                                   [&](QChar c) { return start(c) || (c >= u'0' && c <= u'9') || c == u'_'; });
    return ok ? QString() : QStringLiteral("alternative name %1 not valid").arg(alias);
}

} // namespace emu
