/*
 * Maps between the rows of host::FieldTypes() and the columns of a field record that describe its
 * type. A row is tied to a Kind through its ODBC code in the Shapes table, so shapeOf and rowOf
 * find a row in the host list at each call rather than by a fixed index. typeRowOf reads the type
 * letter and its companion columns back to a row, shownSize gives the dialog's size, sizeProblem
 * checks a typed size against the row's limits, and applyType writes the row's letter, lengths and
 * decimals into the record.
 */
#include "table/fieldtypechoice.h"

#include "host/generators.h"

namespace table {

namespace {

// Several rows may share a kind; rowOf then takes the first row of that kind.
enum class Kind { Fixed, Varying, Zoned, Packed, Integer, Smallint, Float, Real, Double, Timestamp, Time, Date };

// By ODBC code, which tells every row apart; what the field becomes and how a record is
// recognised again.
struct Shape {
    int odbcCode;
    Kind kind;
    // Fixed and Varying share A, Integer and Smallint share B, and the three floating kinds share
    // F, so typeRowOf needs the other columns to tell them apart.
    QChar letter;
};

// A row whose ODBC code is not listed has no shape: applyType leaves its record untouched and
// sizeProblem skips the decimals check. Several codes can map to one kind, e.g. 9, 11 and 93 all
// give Timestamp.
constexpr Shape Shapes[] = {
    {1, Kind::Fixed, u'A'},    {2, Kind::Zoned, u'S'},  {3, Kind::Packed, u'P'},     {4, Kind::Integer, u'B'},
    {5, Kind::Smallint, u'B'}, {6, Kind::Float, u'F'},  {7, Kind::Real, u'F'},       {8, Kind::Double, u'F'},
    {9, Kind::Timestamp, u'Z'}, {10, Kind::Time, u'T'}, {11, Kind::Timestamp, u'Z'}, {12, Kind::Varying, u'A'},
    {91, Kind::Date, u'L'},    {92, Kind::Time, u'T'},  {93, Kind::Timestamp, u'Z'},
};

// Looks the row's ODBC code up in Shapes; an out-of-range row or an unlisted code gives nullptr.
const Shape *shapeOf(int row)
{
    const QList<host::FieldType> &types = host::FieldTypes();
    if (row < 0 || row >= types.size())
        return nullptr;
    for (const Shape &s : Shapes)
        if (s.odbcCode == types[row].odbcCode)
            return &s;
    return nullptr;
}

// Calls shapeOf for each row in turn and returns the first whose kind matches, -1 when none does.
int rowOf(Kind kind)
{
    const QList<host::FieldType> &types = host::FieldTypes();
    for (int row = 0; row < types.size(); ++row)
        if (const Shape *s = shapeOf(row); s && s->kind == kind)
            return row;
    return -1;
}

// Single precision keeps 7 digits, double 17, as DSPFFD shows them.
constexpr int SingleDigits = 7;
constexpr int DoubleDigits = 17;
// SQL's FLOAT(n) is single precision up to 24 bits.
constexpr int SingleBits = 24;

} // namespace

int typeRowOf(const host::FieldRecord &f)
{
    const QString t = f.WHFLDT.trimmed();
    // An empty letter counts as A, so a record with no type reads as a character field.
    switch ((t.isEmpty() ? QChar(u'A') : t.at(0)).unicode()) {
    case u'A':
        return rowOf(f.WHVARL.trimmed() == u"Y" ? Kind::Varying : Kind::Fixed);
    case u'S':
        return rowOf(Kind::Zoned);
    case u'P':
        return rowOf(Kind::Packed);
    case u'B':
        // Fewer than 5 digits reads as Smallint, which agrees with applyType storing at most 4
        // digits for Smallint and at least 5 for Integer.
        return rowOf(f.WHFLDD < 5 ? Kind::Smallint : Kind::Integer);
    case u'F':
        // Four bytes read as Real and eight as Double; any other byte length falls back to the
        // digits, e.g. WHFLDB 0 with WHFLDD 7 gives Real, with 15 gives Double. A Float row
        // therefore reads back as Real or Double.
        return rowOf(f.WHFLDB == 4 || (f.WHFLDB != 8 && f.WHFLDD <= SingleDigits) ? Kind::Real : Kind::Double);
    case u'Z':
        return rowOf(Kind::Timestamp);
    case u'T':
        return rowOf(Kind::Time);
    case u'L':
        return rowOf(Kind::Date);
    default:
        return -1;
    }
}

int shownSize(const host::FieldRecord &f)
{
    const QString t = f.WHFLDT.trimmed();
    if (!t.isEmpty() && t != u"A")
        return f.WHFLDD;
    // A varying character field shows its byte length less the 2-byte prefix, e.g. WHFLDB 52 shows
    // 50; a byte length of 2 or less shows as it stands.
    return f.WHVARL.trimmed() == u"Y" && f.WHFLDB > 2 ? f.WHFLDB - 2 : f.WHFLDB;
}

// Checks in order: a row, the upper size limit, a size of at least 1, then the decimals of zoned
// and packed rows; the first failure gives the message. A negative largestSize marks a row without
// a size, which passes.
QString sizeProblem(int row, int size, int decimals)
{
    const QList<host::FieldType> &types = host::FieldTypes();
    if (row < 0 || row >= types.size())
        return QStringLiteral("Choose the field type.");
    const host::FieldType &type = types[row];
    if (type.largestSize < 0)
        return {};
    if (size > type.largestSize)
        return QStringLiteral("Size not Allowed (max. %1)").arg(type.largestSize);
    if (size < 1)
        return QStringLiteral("Specify size (up to %1)").arg(type.largestSize);
    const Shape *shape = shapeOf(row);
    const bool digits = shape && (shape->kind == Kind::Zoned || shape->kind == Kind::Packed);
    // Decimals may run from 0 to the size, e.g. size 7 allows 0 to 7.
    if (digits && (decimals < 0 || decimals > size))
        return QStringLiteral("Decimals not Allowed (0 to %1)").arg(size);
    return {};
}

void applyType(host::FieldRecord &f, int row, int size, int decimals)
{
    const Shape *shape = shapeOf(row);
    if (!shape)
        return;
    f.WHFLDT = QString(shape->letter);
    // The varying flag and decimals are reset first, so a field that changes type keeps nothing of
    // the old one; only Varying, Zoned, Packed and the floating kinds set them again.
    f.WHVARL = QStringLiteral("N");
    f.WHFLDP = 0;
    switch (shape->kind) {
    case Kind::Fixed:
        f.WHFLDB = f.WHFLDD = size;
        break;
    case Kind::Varying:
        // The byte length counts the 2-byte length prefix, as DSPFFD counts it.
        f.WHVARL = QStringLiteral("Y");
        f.WHFLDD = size;
        f.WHFLDB = size + 2;
        break;
    case Kind::Zoned:
        f.WHFLDB = f.WHFLDD = size;
        f.WHFLDP = decimals;
        break;
    case Kind::Packed:
        f.WHFLDD = size;
        // Integer division, e.g. 7 digits take 7/2+1 = 4 bytes and 8 digits take 5.
        f.WHFLDB = size / 2 + 1;
        f.WHFLDP = decimals;
        break;
    case Kind::Integer:
        // 5 to 9 digits take 4 bytes; fewer would make a SMALLINT of it.
        f.WHFLDD = qBound(5, size, 9);
        f.WHFLDB = 4;
        break;
    case Kind::Smallint:
        // Smallint keeps at most 4 digits whatever the size, e.g. 6 becomes 4.
        f.WHFLDD = qMin(size, 4);
        f.WHFLDB = 2;
        break;
    case Kind::Float:
    case Kind::Real:
    case Kind::Double: {
        // A Float row up to 24 bits is single, e.g. 20 gives 4 bytes and 7 digits, 30 gives 8
        // bytes and 17 digits; Real is always single and Double always double.
        const bool single = shape->kind == Kind::Real || (shape->kind == Kind::Float && size <= SingleBits);
        f.WHFLDB = single ? 4 : 8;
        f.WHFLDD = single ? SingleDigits : DoubleDigits;
        // Decimals are clamped to the digits, so 20 decimals on a double field store 17.
        f.WHFLDP = qBound(0, decimals, f.WHFLDD);
        break;
    }
    case Kind::Timestamp:
        // The date and time kinds get fixed byte lengths and no digits, whatever size was typed.
        f.WHFLDB = 26;
        f.WHFLDD = 0;
        break;
    case Kind::Time:
        f.WHFLDB = 8;
        f.WHFLDD = 0;
        break;
    case Kind::Date:
        f.WHFLDB = 10;
        f.WHFLDD = 0;
        break;
    }
}

} // namespace table
