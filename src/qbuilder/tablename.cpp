/*
 * Builds box names from a library and a file under either naming, and splits such names back into
 * their parts. A part that is not an ordinary name is delimited with double quotes. Each part may
 * hold at most 128 characters, and a name that fails any check gives no result.
 */
#include "qbuilder/tablename.h"

#include "sqltext/quoting.h"

namespace qb {

namespace {

constexpr int LongestName = 128;

bool isSeparator(QChar c)
{
    return c == u'.' || c == u'/';
}

// A delimited part from `pos` (at its opening quote); moves pos past the closing quote.
std::optional<QString> delimitedPart(const QString &text, qsizetype &pos)
{
    QString part;
    for (qsizetype i = pos + 1; i < text.size(); ++i) {
        if (text[i] != u'"') {
            part += text[i];
            continue;
        }
        // A doubled quote inside the part stands for one quote, so "MY""LIB" gives MY"LIB and
        // leaves pos just past the closing quote.
        if (i + 1 < text.size() && text[i + 1] == u'"') {
            part += u'"';
            ++i;
            continue;
        }
        pos = i + 1;
        if (part.isEmpty() || part.size() > LongestName)
            return std::nullopt;
        return part;
    }
    // Text without a closing quote gives nothing.
    return std::nullopt;
}

std::optional<QString> ordinaryPart(const QString &text)
{
    // Upper-casing comes before the check, so mylib passes as MYLIB.
    const QString upper = text.toUpper();
    if (!sqltext::isOrdinaryIdentifier(upper) || upper.size() > LongestName)
        return std::nullopt;
    return upper;
}

} // namespace

QString QualifyTable(const QString &file, const QString &library, bool sqlNaming)
{
    const QString separator = sqlNaming ? QStringLiteral(".") : QStringLiteral("/");
    // QGPL and ORDERS under SQL naming give QGPL.ORDERS; a file holding the separator makes both
    // parts quoted.
    const bool delimit = file.contains(separator) || library.contains(u'.') ||
                         !sqltext::isOrdinaryIdentifier(file) || !sqltext::isOrdinaryIdentifier(library);
    if (delimit)
        return sqltext::quoteIdentifier(library) + separator + sqltext::quoteIdentifier(file);
    return library + separator + file;
}

std::optional<TableName> SplitTableName(const QString &name)
{
    qsizetype pos = 0;
    std::optional<QString> library;
    if (name.startsWith(u'"')) {
        library = delimitedPart(name, pos);
    } else {
        while (pos < name.size() && !isSeparator(name[pos]))
            ++pos;
        library = ordinaryPart(name.left(pos));
    }
    if (!library || pos >= name.size() || !isSeparator(name[pos]))
        return std::nullopt;
    ++pos;
    std::optional<QString> file;
    if (pos < name.size() && name[pos] == u'"') {
        file = delimitedPart(name, pos);
        // A delimited file must end the text; anything after its closing quote rejects the name.
        if (pos != name.size())
            return std::nullopt;
    } else {
        file = ordinaryPart(name.mid(pos));
    }
    if (!file)
        return std::nullopt;
    return TableName{*library, *file};
}

} // namespace qb
