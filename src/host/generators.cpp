#include "host/generators.h"

#include "host/cobolwords.h"

#include "sqltext/quoting.h"
#include "sqltext/statements.h"

#include <QRegularExpression>

namespace host {

namespace {

QChar letterOf(const FieldRecord &f)
{
    const QString t = f.WHFLDT.trimmed();
    return t.isEmpty() ? QChar(u'A') : t.at(0).toUpper();
}

bool isYes(const QString &v)
{
    return v.trimmed().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
}

bool varying(const FieldRecord &f)
{
    return letterOf(f) == u'A' && isYes(f.WHVARL);
}

// WHFLDB of a variable-length field counts the 2-byte length prefix; sources declare the
// data length.
int declaredLength(const FieldRecord &f)
{
    return varying(f) && f.WHFLDB > 2 ? f.WHFLDB - 2 : f.WHFLDB;
}

// A name in the SQL script: as written when it is an ordinary identifier, else delimited,
// so that a field named with blanks, quotes or lower case stays one name.
QString sqlName(const QString &name)
{
    return sqltext::identifierText(name.trimmed());
}

QString blanks(int n)
{
    return QString(n, u' ');
}

// An SQL name of a file or field that is not its system name (blank when it has none).
bool hasOwnName(const QString &own, const QString &systemName)
{
    const QString name = own.trimmed();
    return !name.isEmpty() && name != systemName.trimmed();
}

// DDS takes an ALIAS of up to 30 characters written as an ordinary name: a delimited SQL name
// (lower case, blanks) has no DDS spelling, so such a field goes without one.
bool ddsAlias(const QString &alias)
{
    static const QRegularExpression ordinary(QStringLiteral("^[A-Z][A-Z0-9_]{0,29}$"));
    return ordinary.match(alias.trimmed()).hasMatch();
}

const FieldType *typeOf(QChar letter)
{
    for (const FieldType &t : FieldTypes())
        if (t.letter == letter)
            return &t;
    return nullptr;
}

QString ddlType(const FieldRecord &f)
{
    switch (letterOf(f).unicode()) {
    case u'A':
        return QStringLiteral("%1(%2)")
            .arg(varying(f) ? QLatin1String("VARCHAR") : QLatin1String("CHAR"))
            .arg(declaredLength(f));
    case u'B':
        // 10 to 18 digits need 8 bytes: BIGINT, not INTEGER.
        if (f.WHFLDD < 5)
            return QStringLiteral("SMALLINT");
        return f.WHFLDD >= 10 ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER");
    case u'F':
        // The byte length tells single from double; the digits of a double are below 24.
        if (f.WHFLDB == 8)
            return QStringLiteral("DOUBLE");
        if (f.WHFLDB == 4)
            return QStringLiteral("REAL");
        return f.WHFLDD < 24 ? QStringLiteral("REAL") : QStringLiteral("DOUBLE");
    case u'P':
        return QStringLiteral("DECIMAL(%1, %2)").arg(f.WHFLDD).arg(f.WHFLDP);
    case u'S':
        return QStringLiteral("NUMERIC(%1, %2)").arg(f.WHFLDD).arg(f.WHFLDP);
    case u'L':
        return QStringLiteral("DATE");
    case u'T':
        return QStringLiteral("TIME");
    case u'Z':
        return QStringLiteral("TIMESTAMP");
    default:
        return {};
    }
}

QString ddsLengthPart(const FieldRecord &f)
{
    const QChar letter = letterOf(f);
    switch (letter.unicode()) {
    case u'A':
        // No VARLEN keyword is written, so a varying field becomes fixed at its declared length.
        return QStringLiteral("%1").arg(declaredLength(f), 5);
    case u'B':
    case u'F':
    case u'P':
    case u'S':
        return QStringLiteral("%1%2%3").arg(f.WHFLDD, 5).arg(letter).arg(f.WHFLDP, 2);
    case u'L':
    case u'T':
    case u'Z':
        return blanks(5) + letter + blanks(2);
    default:
        return {};
    }
}

QString numericPicture(const FieldRecord &f, const QString &usage)
{
    if (f.WHFLDP < 1)
        return QStringLiteral("PIC 9(%1)%2.").arg(f.WHFLDD).arg(usage);
    return QStringLiteral("PIC 9(%1)V9(%2)%3.").arg(f.WHFLDD - f.WHFLDP).arg(f.WHFLDP).arg(usage);
}

QString picture(const FieldRecord &f, bool ile)
{
    const QChar letter = letterOf(f);
    switch (letter.unicode()) {
    case u'A':
        // The data part of a varying group excludes the length prefix the group declares.
        return QStringLiteral("PIC X(%1).").arg(ile && varying(f) ? declaredLength(f) : f.WHFLDB);
    case u'B':
        return numericPicture(f, QStringLiteral(" COMP-4"));
    case u'P':
        return numericPicture(f, QStringLiteral(" COMP-3"));
    case u'S':
        return numericPicture(f, QString());
    default:
        break;
    }
    if (ile) {
        switch (letter.unicode()) {
        case u'F':
            // As in the DDL: the byte length decides single or double.
            if (f.WHFLDB == 4 || f.WHFLDB == 8)
                return f.WHFLDB == 4 ? QStringLiteral("COMP-1.") : QStringLiteral("COMP-2.");
            return f.WHFLDD < 24 ? QStringLiteral("COMP-1.") : QStringLiteral("COMP-2.");
        case u'L':
            return QStringLiteral("FORMAT DATE.");
        case u'T':
            return QStringLiteral("FORMAT TIME.");
        case u'Z':
            return QStringLiteral("FORMAT TIMESTAMP.");
        default:
            // An unknown type gets its own picture, never the one of the field before.
            break;
        }
    }
    return QStringLiteral("PIC X(%1).").arg(StorageLength(letter, f.WHFLDB));
}

} // namespace

const QList<FieldType> &FieldTypes()
{
    static const QList<FieldType> types = {
        {QStringLiteral("Char"), 1, u'A', false, 32765},     {QStringLiteral("Zoned"), 2, u'S', true, 31},
        {QStringLiteral("Packed"), 3, u'P', true, 31},       {QStringLiteral("Integer"), 4, u'B', false, 9},
        {QStringLiteral("Smallint"), 5, u'B', false, 5},     {QStringLiteral("Float"), 6, u'F', true, 53},
        {QStringLiteral("Real"), 7, u'F', true, 23},         {QStringLiteral("Double"), 8, u'F', true, 53},
        {QStringLiteral("DateTime"), 9, u'Z', false, -1},    {QStringLiteral("Time"), 10, u'T', false, -1},
        {QStringLiteral("TimeStamp"), 11, u'Z', false, -1},  {QStringLiteral("VarChar"), 12, u'A', false, 32765},
        {QStringLiteral("Date"), 91, u'L', false, -1},       {QStringLiteral("TTime"), 92, u'T', false, -1},
        {QStringLiteral("TTimeStamp"), 93, u'T', false, -1},
    };
    return types;
}

void GenerateDDL(const QList<FieldRecord> &fields, QStringList &lines, const QString &library, const QString &file,
                 bool labels, const QString &sqlTable)
{
    lines.clear();
    if (fields.isEmpty())
        return;
    // A long SQL name names the table; the system name stays the one CL and DSPFFD know.
    const bool longName = hasOwnName(sqlTable, file);
    const QString table = sqlName(library) + u'.' + sqlName(longName ? sqlTable : file);
    QString create = QStringLiteral("CREATE TABLE ") + table;
    if (longName)
        create += QLatin1String(" FOR SYSTEM NAME ") + sqlName(file);
    lines << create << QStringLiteral("(");
    QStringList entries;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const FieldRecord &f = fields[i];
        QString name = sqlName(f.WHFLDE).leftJustified(10);
        if (hasOwnName(f.WHALIS, f.WHFLDE))
            name = sqlName(f.WHALIS) + QLatin1String(" FOR COLUMN ") + name;
        QString line = blanks(5) + u' ' + name + u' ' + ddlType(f);
        if (f.WHNULL.trimmed() == u"N")
            line += QLatin1String(" NOT NULL");
        if (i + 1 < fields.size())
            line += u',';
        lines << line;
        if (labels) {
            const QString text = f.WHFTXT.left(28).trimmed();
            if (!text.isEmpty())
                entries << sqlName(f.WHFLDE) + QLatin1String(" TEXT IS ") + sqltext::quoteLiteral(text);
        }
    }
    // ");" and a line break: the script ends with an empty line.
    lines << QStringLiteral(");") << QString();
    if (!entries.isEmpty()) {
        lines << QStringLiteral("LABEL ON COLUMN ") + table + QLatin1String(" (");
        for (qsizetype i = 0; i < entries.size(); ++i)
            lines << entries[i] + (i + 1 < entries.size() ? QStringLiteral(",") : QStringLiteral(");"));
    }
}

void GenerateDDS(const QList<FieldRecord> &fields, QStringList &lines, const QString &library, const QString &file,
                 bool comments, bool commentsEmpty)
{
    lines.clear();
    if (fields.isEmpty())
        return;
    const QString stars = blanks(6) + QString(60, u'*');
    lines << stars;
    lines << blanks(6) + u'*' + (QLatin1String("AutoGenerated DDS  from: ") + library + u'\\' + file).leftJustified(58)
                 + u'*';
    lines << stars;
    // The format is named after the file plus R, within the 10 characters a DDS name may have.
    lines << blanks(16) + QLatin1String("R ") + file.left(9) + u'R';
    for (const FieldRecord &f : fields) {
        const QString length = ddsLengthPart(f);
        QString text;
        if (comments && (!f.WHFTXT.trimmed().isEmpty() || commentsEmpty)) {
            // 28 columns of text end the keyword at column 80; a quote doubled takes two.
            QString fitted;
            int width = 0;
            for (const QChar c : QStringView(f.WHFTXT).left(28)) {
                width += c == u'\'' ? 2 : 1;
                if (width > 28)
                    break;
                fitted += c;
            }
            text = QLatin1String("TEXT(") + sqltext::quoteLiteral(fitted) + u')';
        }
        // The text part starts in column 45 whatever the length part.
        const QString gap = blanks(15 - int(length.size()));
        lines << blanks(18) + f.WHFLDE.leftJustified(10) + u' ' + length + gap + text;
        // Without it a float field is single precision, and CRTPF refuses more than 9 digits.
        if (letterOf(f) == u'F' && f.WHFLDB == 8)
            lines << blanks(44) + QLatin1String("FLTPCN(*DOUBLE)");
        if (isYes(f.WHNULL))
            lines << blanks(44) + QLatin1String("ALWNULL");
        if (hasOwnName(f.WHALIS, f.WHFLDE) && ddsAlias(f.WHALIS))
            lines << blanks(44) + QLatin1String("ALIAS(") + f.WHALIS.trimmed() + u')';
    }
    lines << stars;
}

void GenerateCopybook(const QList<FieldRecord> &fields, QStringList &lines, const QString &file, bool comments,
                      bool commentsEmpty, bool ileExtension)
{
    lines.clear();
    if (fields.isEmpty())
        return;
    const QString stars = blanks(6) + QString(63, u'*');
    // The record name too may land on a reserved word (file ORDE gives ORDER).
    lines << stars << stars << blanks(7) + QLatin1String("01 ") + CobolDataName(file + QLatin1String("R")) + u'.';
    for (const FieldRecord &f : fields) {
        if ((comments && !f.WHFTXT.trimmed().isEmpty()) || commentsEmpty)
            lines << blanks(6) + QLatin1String("*- ") + f.WHFTXT;
        const QString pic = picture(f, ileExtension);
        // A reserved word cannot name the item: it gets a name that compiles, the field's own
        // name staying in a comment just above.
        const QString name = CobolDataName(f.WHFLDE);
        const QString written = name == f.WHFLDE.trimmed() ? f.WHFLDE : name;
        if (name != f.WHFLDE.trimmed())
            lines << blanks(6) + QLatin1String("* Field ") + f.WHFLDE.trimmed();
        if (ileExtension && varying(f)) {
            lines << blanks(11) + QLatin1String("05 ") + written.leftJustified(10) + u'.';
            lines << blanks(14) + QLatin1String("49 ")
                         + (name + QLatin1String("-LENGTH  PIC S9(4) COMP-4")).leftJustified(10) + u'.';
            lines << blanks(14) + QLatin1String("49 ") + (name + QLatin1String("-DATA")).leftJustified(10) + u' ' + pic;
        } else {
            lines << blanks(11) + QLatin1String("05 ") + written.leftJustified(10) + u' ' + pic;
        }
    }
    lines << stars;
}

QString TypeName(QChar letter)
{
    const FieldType *t = typeOf(letter);
    return t ? t->name : QStringLiteral("Unknown");
}

QString DisplayTypeName(QChar letter, bool varying)
{
    if (letter == u'A' && varying)
        return QStringLiteral("VarChar");
    return TypeName(letter);
}

int StorageLength(QChar letter, int size)
{
    const FieldType *t = typeOf(letter);
    if (!t)
        return 0;
    switch (t->odbcCode) {
    case 1:
    case 2:
    case 12:
        return size;
    case 3:
        return size / 2 + 1;
    case 9:
    case 11:
    case 93:
        return 26;
    case 10:
    case 92:
        return 8;
    case 91:
        return 10;
    case 4:
    case 5:
        // Binary by digits: 2 bytes up to 4, 4 up to 9, 8 beyond.
        return size <= 4 ? 2 : size <= 9 ? 4 : 8;
    case 6:
    case 7:
    case 8:
        // Single precision carries 7 digits; this also maps a byte length of 4 or 8 to itself.
        return size <= 7 ? 4 : 8;
    default:
        return 0;
    }
}

QString ElapsedText(qint64 milliseconds)
{
    const qint64 h = milliseconds / 3600000;
    const qint64 m = (milliseconds / 60000) % 60;
    const qint64 s = (milliseconds / 1000) % 60;
    const qint64 r = milliseconds % 1000;
    const QChar zero = u'0';
    return QStringLiteral("%1h.%2m.%3s.%4ms")
        .arg(h, 2, 10, zero)
        .arg(m, 2, 10, zero)
        .arg(s, 2, 10, zero)
        .arg(r, 3, 10, zero);
}

QString DatabaseErrorText(int code, const QString &text)
{
    switch (code) {
    case 9729:
        return QStringLiteral("Key Violation");
    case 9732:
        return QStringLiteral("Required Field Missing");
    case 9733:
        return QStringLiteral("Foreign Key Violation");
    case 9734:
        return QStringLiteral("Record has attached Detail");
    default:
        return text;
    }
}

void SplitStatements(const QString &text, QStringList &list)
{
    QString joined = text;
    joined.remove(QLatin1String("\r\n"));
    list = sqltext::splitStatements(joined, {.trim = false, .keepEmpty = true, .keepTrailing = false});
}

} // namespace host
