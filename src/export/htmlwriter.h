#pragma once

#include "export/output.h"
#include "export/writer.h"

namespace dataexport {

// An HTML document: title, "Created:" line and one table, UTF-8, every text escaped.
// With an empty file name the document stays in memory (the clipboard's HTML).
class HtmlWriter : public Writer {
public:
    void begin(const QString &fileName, const QList<db::ColumnInfo> &columns, const ExportOptions &options) override;
    void row(const db::Row &values) override;
    void rowCells(const db::Cell *cells, int count) override;
    void end() override;
    QByteArray bytes() const { return m_out.bytes(); }

    // The template names, in the order of ExportOptions::htmlTemplate.
    static QStringList templateNames();

private:
    void rowStart();
    void cellStart(qsizetype column);
    void value(const QString &text);
    Output m_out;
    QByteArray m_line;
    QList<db::ColumnInfo> m_columns;
    ExportOptions m_options;
    qint64 m_rows = 0;
};

} // namespace dataexport
