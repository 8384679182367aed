#pragma once

#include "export/output.h"
#include "export/writer.h"

namespace dataexport {

// A plain text document: title, "Created:" line, then the columns at fixed widths sized from
// the column metadata (never from the rows, which stream), numbers right-aligned, a rule
// under the names. UTF-8, lines end in CR LF. A value wider than its column is written
// whole, never cut; line breaks and tabs inside a value become blanks to keep the lines.
class TextWriter : public Writer {
public:
    void begin(const QString &fileName, const QList<db::ColumnInfo> &columns, const ExportOptions &options) override;
    void row(const db::Row &values) override;
    void rowCells(const db::Cell *cells, int count) override;
    void end() override;

    // The characters a column's values take at most.
    static int columnWidth(const db::ColumnInfo &column);

private:
    void writeLine(const QStringList &fields);

    Output m_out;
    QList<db::ColumnInfo> m_columns;
    QList<int> m_widths;
    QStringList m_fields;
    QList<bool> m_right;  // numbers align right
    QByteArray m_texts;   // a row's cell texts one after another
    QList<qsizetype> m_ends;
    QByteArray m_line;
};

} // namespace dataexport
