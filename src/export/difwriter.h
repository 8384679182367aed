#pragma once

#include "export/output.h"
#include "export/writer.h"

namespace dataexport {

// DIF: header items, then one tuple per row, CR LF, Windows-1252 (other characters "?").
// DIF has no formats, so dates and times are text as the other text formats write them,
// and so are decimals a double would round. A line break inside a text becomes a blank:
// a DIF string cannot span lines.
class DifWriter : public Writer {
public:
    void begin(const QString &fileName, const QList<db::ColumnInfo> &columns, const ExportOptions &options) override;
    void row(const db::Row &values) override;
    void rowCells(const db::Cell *cells, int count) override;
    void end() override;

private:
    void text(const QString &value);
    void value(const QVariant &value, const db::ColumnInfo &column);
    QByteArray m_line;

    Output m_out;
    QList<db::ColumnInfo> m_columns;
    qint64 m_tuples = 0;
    qint64 m_tupleCountAt = 0;
};

} // namespace dataexport
