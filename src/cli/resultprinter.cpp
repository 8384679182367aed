/*
 * Writes a cursor's rows to standard output in one of three forms, chosen by printRows from
 * --format: CSV, an aligned text table, or one JSON object per line. All three read the cursor in
 * fetches of at most 500 rows and turn values into text through displayText, which the PDF report
 * also uses. CSV and JSON write each row as soon as it is fetched. The table holds one batch at a
 * time so it can size its columns, and it reprints its heading when a later batch widens one.
 */
#include "cli/resultprinter.h"

#include <QDate>
#include <cmath>
#include <QTime>

namespace cli {

// Null and invalid values become empty text, dates yyyy-MM-dd, times HH.mm.ss, and doubles get 15
// significant digits, so 0.1 prints as 0.1 and not 0.10000000000000001.
QString displayText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH.mm.ss"));
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

// Quotes a field only when it holds a comma, quote, CR or LF, doubling inner quotes: a"b,c becomes
// "a""b,c".
static QString csvField(const QString &s)
{
    if (!s.contains(u',') && !s.contains(u'"') && !s.contains(u'\n') && !s.contains(u'\r'))
        return s;
    QString q = s;
    q.replace(u'"', QLatin1String("\"\""));
    return u'"' + q + u'"';
}

void printCsv(db::Cursor &cursor, QTextStream &out)
{
    QStringList header;
    for (const auto &c : cursor.columns())
        header << csvField(c.name);
    // Lines end in CRLF on every platform, and the header is written even when there are no rows.
    out << header.join(u',') << "\r\n";
    while (!cursor.atEnd()) {
        for (const db::Row &row : cursor.fetch(500)) {
            QStringList fields;
            for (const QVariant &v : row)
                fields << csvField(displayText(v));
            out << fields.join(u',') << "\r\n";
        }
    }
    out.flush();
}

// Decides right alignment in the table by type name, apart from the ColumnInfo::isNumeric the
// report uses.
static bool isNumeric(const db::ColumnInfo &c)
{
    return c.isDecimal() || c.typeName == u"SMALLINT" || c.typeName == u"INTEGER" || c.typeName == u"BIGINT"
           || c.typeName == u"REAL" || c.typeName == u"DOUBLE";
}

namespace {

// One batch of the aligned table: its rows' texts and the widths they need.
struct TableBatch {
    QList<QStringList> rows;
    QList<qsizetype> widths;
};

// widths comes in by value and leaves in the batch, grown to fit its rows; the caller compares the
// two to see whether the heading must be repeated. Each fetch asks only for what the batch still
// needs, so batchRows 1200 fetches 500, 500, then 200.
TableBatch readBatch(db::Cursor &cursor, QList<qsizetype> widths, int batchRows)
{
    TableBatch batch;
    while (batch.rows.size() < batchRows && !cursor.atEnd()) {
        for (const db::Row &row : cursor.fetch(std::min(500, batchRows - int(batch.rows.size())))) {
            QStringList texts;
            for (qsizetype i = 0; i < row.size(); ++i) {
                const QVariant &v = row[i];
                // A null shows as "-" here, unlike the empty text of displayText, and newlines
                // become spaces so each row stays on one line.
                QString t = (!v.isValid() || v.isNull()) ? QStringLiteral("-") : displayText(v);
                t.replace(u'\n', u' ');
                widths[i] = std::max(widths[i], t.size());
                texts << t;
            }
            batch.rows << texts;
        }
    }
    batch.widths = widths;
    return batch;
}

} // namespace

void printTable(db::Cursor &cursor, QTextStream &out, int batchRows)
{
    const QList<db::ColumnInfo> &cols = cursor.columns();
    auto line = [&](const QStringList &texts, const QList<qsizetype> &widths, bool header) {
        QStringList cells;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            // Only the data cells of numeric columns go to the right; a "-" for null stays left,
            // as do headings and rules.
            const bool right = !header && isNumeric(cols[i]) && texts[i] != u"-";
            cells << (right ? texts[i].rightJustified(widths[i]) : texts[i].leftJustified(widths[i]));
        }
        QString l = cells.join(QStringLiteral("  "));
        // Trailing padding is cut, so the last column adds no spaces at the end of a line.
        while (l.endsWith(u' '))
            l.chop(1);
        out << l << '\n';
    };
    auto heading = [&](const QList<qsizetype> &widths) {
        QStringList header;
        QStringList rule;
        for (qsizetype i = 0; i < cols.size(); ++i) {
            header << cols[i].name;
            rule << QString(widths[i], u'-');
        }
        line(header, widths, true);
        line(rule, widths, true);
    };
    // Rows are held one batch at a time, so memory stays flat however many there are.
    // Columns only grow; when a batch widens one, the heading is shown again above it.
    QList<qsizetype> widths;
    for (const auto &c : cols)
        widths << c.name.size();
    qint64 total = 0;
    bool first = true;
    // A do-while, so even an empty result prints its heading and the count line.
    do {
        // At least one row per batch, so a batchRows of zero or less still makes progress.
        const TableBatch batch = readBatch(cursor, widths, std::max(1, batchRows));
        // Example: a column headed ID starts at width 2, and a batch holding 12345 makes it 5, so
        // a blank line and a heading of width 5 come before that batch while earlier rows stay
        // narrower.
        if (first || batch.widths != widths) {
            if (!first)
                out << '\n';
            heading(batch.widths);
        }
        first = false;
        widths = batch.widths;
        for (const QStringList &r : batch.rows)
            line(r, widths, false);
        total += batch.rows.size();
        out.flush();
    } while (!cursor.atEnd());
    // Singular only for exactly one row, as in "1 row selected.".
    out << '\n' << total << (total == 1 ? " row" : " rows") << " selected.\n";
    out.flush();
}

static QString jsonString(const QString &s)
{
    QString q;
    q.reserve(s.size() + 2);
    q += u'"';
    for (QChar c : s) {
        switch (c.unicode()) {
        case u'"':
            q += QLatin1String("\\\"");
            break;
        case u'\\':
            q += QLatin1String("\\\\");
            break;
        case u'\n':
            q += QLatin1String("\\n");
            break;
        case u'\r':
            q += QLatin1String("\\r");
            break;
        case u'\t':
            q += QLatin1String("\\t");
            break;
        default:
            // Any other control character below 0x20 gets a backslash-u escape with four hex
            // digits, so 0x01 becomes u0001 after the backslash.
            if (c.unicode() < 0x20)
                q += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                q += c;
        }
    }
    q += u'"';
    return q;
}

// A value as JSON: binary integers and floats as numbers, exact decimals as strings (a
// reader's double would lose digits), dates and times as the host's texts, null as null.
static QString jsonValue(const QVariant &v, const db::ColumnInfo &column)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("null");
    if (column.isDecimal())
        return jsonString(displayText(v));
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return v.toString();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // NaN and infinity have no JSON number form, so they go out as strings, while finite
        // values use 17 digits so a reader recovers the exact double.
        return std::isfinite(d) ? QString::number(d, 'g', 17) : jsonString(displayText(v));
    }
    case QMetaType::QByteArray:
        // Binary data goes out as upper-case hex text.
        return jsonString(QString::fromLatin1(v.toByteArray().toHex().toUpper()));
    default:
        return jsonString(displayText(v));
    }
}

void printJson(db::Cursor &cursor, QTextStream &out)
{
    const QList<db::ColumnInfo> &cols = cursor.columns();
    QStringList keys;
    // Each quoted key and its colon are built once and reused for every row.
    for (const auto &c : cols)
        keys << jsonString(c.name) + u':';
    while (!cursor.atEnd()) {
        for (const db::Row &row : cursor.fetch(500)) {
            QString line = QStringLiteral("{");
            for (qsizetype i = 0; i < row.size(); ++i) {
                if (i > 0)
                    line += u',';
                line += keys[i] + jsonValue(row[i], cols[i]);
            }
            // One object per line and no enclosing array, so a reader can take rows as they
            // stream.
            out << line << "}\n";
        }
    }
    out.flush();
}

void printRows(db::Cursor &cursor, QTextStream &out, RowFormat format)
{
    switch (format) {
    case RowFormat::Csv:
        printCsv(cursor, out);
        break;
    case RowFormat::Json:
        printJson(cursor, out);
        break;
    case RowFormat::Table:
        printTable(cursor, out);
        break;
    }
}

} // namespace cli
