#include "cli/resultprinter.h"

#include <QDate>
#include <QTime>

namespace cli {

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

static bool isNumeric(const db::ColumnInfo &c)
{
    return c.isDecimal() || c.typeName == u"SMALLINT" || c.typeName == u"INTEGER" || c.typeName == u"BIGINT"
           || c.typeName == u"REAL" || c.typeName == u"DOUBLE";
}

void printTable(db::Cursor &cursor, QTextStream &out)
{
    const QList<db::ColumnInfo> &cols = cursor.columns();
    QList<QStringList> rows;
    QList<qsizetype> widths;
    for (const auto &c : cols)
        widths << c.name.size();
    while (!cursor.atEnd()) {
        for (const db::Row &row : cursor.fetch(500)) {
            QStringList texts;
            for (qsizetype i = 0; i < row.size(); ++i) {
                const QVariant &v = row[i];
                QString t = (!v.isValid() || v.isNull()) ? QStringLiteral("-") : displayText(v);
                t.replace(u'\n', u' ');
                widths[i] = std::max(widths[i], t.size());
                texts << t;
            }
            rows << texts;
        }
    }
    auto line = [&](const QStringList &texts, bool header) {
        QStringList cells;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const bool right = !header && isNumeric(cols[i]) && texts[i] != u"-";
            cells << (right ? texts[i].rightJustified(widths[i]) : texts[i].leftJustified(widths[i]));
        }
        QString l = cells.join(QStringLiteral("  "));
        while (l.endsWith(u' '))
            l.chop(1);
        out << l << '\n';
    };
    QStringList header;
    QStringList rule;
    for (qsizetype i = 0; i < cols.size(); ++i) {
        header << cols[i].name;
        rule << QString(widths[i], u'-');
    }
    line(header, true);
    line(rule, true);
    for (const QStringList &r : rows)
        line(r, false);
    out << '\n' << rows.size() << (rows.size() == 1 ? " row" : " rows") << " selected.\n";
    out.flush();
}

} // namespace cli
