/*
 * Works out the text of the field list's derived columns from the values of a row, which it reads
 * through a callback by field name. Size and PS both take WHFLDB for an A field and WHFLDD for any
 * other type.
 */
#include "table/fieldcells.h"

#include "host/generators.h"

namespace table {

namespace {

QChar typeCode(const std::function<QVariant(const QString &)> &value)
{
    const QString t = value(QStringLiteral("WHFLDT")).toString().trimmed();
    // A blank type counts as A.
    return t.isEmpty() ? QChar(u'A') : t.at(0);
}

QString sizeText(const std::function<QVariant(const QString &)> &value)
{
    // Example: an A field with WHFLDB 30 and WHFLDD 0 shows 30.
    return value(typeCode(value) == u'A' ? QStringLiteral("WHFLDB") : QStringLiteral("WHFLDD")).toString().trimmed();
}

} // namespace

std::optional<QString> fieldCellText(const QString &columnTitle,
                                     const std::function<QVariant(const QString &field)> &value)
{
    const QChar type = typeCode(value);
    if (columnTitle == u"Type")
        return host::DisplayTypeName(type, value(QStringLiteral("WHVARL")).toString().trimmed() == u"Y");
    if (columnTitle == u"Size")
        return sizeText(value);
    if (columnTitle == u"Dec.")
        return type == u'A' ? QStringLiteral(" ") : value(QStringLiteral("WHFLDP")).toString().trimmed();
    if (columnTitle == u"PS")
        return QString::number(host::StorageLength(type, sizeText(value).toInt()));
    if (columnTitle == u"I/O") {
        const QString io = value(QStringLiteral("WHFIOB")).toString().trimmed();
        // "B" reads as "I/O "; any other code is shown as stored.
        return io == u"B" ? QStringLiteral("I/O ") : io;
    }
    return std::nullopt;
}

bool fieldCellRightAligned(const QString &columnTitle)
{
    return columnTitle == u"Size" || columnTitle == u"Dec." || columnTitle == u"PS";
}

} // namespace table
