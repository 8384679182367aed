#pragma once

#include "export/output.h"
#include "export/writer.h"

namespace dataexport {

// SYLK: CR LF records in Windows-1252 (other characters "?"). Numbers as numbers, dates and
// times as serial values with a date format; dates before 1900-03-01 and decimals a double
// would round are text. NULL writes no cell.
class SylkWriter : public Writer {
public:
    void begin(const QString &fileName, const QList<db::ColumnInfo> &columns, const ExportOptions &options) override;
    void row(const db::Row &values) override;
    void rowCells(const db::Cell *cells, int count) override;
    void end() override;

private:
    void cell(int column, const QByteArray &value, int format = -1);
    // Starts a cell record in m_line: its format record first when it has one.
    void cellStart(int column, int format = -1);
    void value(int column, const QVariant &value);
    QByteArray m_line;

    Output m_out;
    QList<db::ColumnInfo> m_columns;
    qint64 m_row = 0;
};

// SYLK's text cell value: K"…" with ";" doubled, line breaks as ESC SP :, other control
// characters dropped, in Windows-1252.
QByteArray sylkText(const QString &text);

} // namespace dataexport
