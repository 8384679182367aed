#pragma once

#include "export/output.h"
#include "export/writer.h"

namespace dataexport {

// Fields separated by one character, records ending in CR LF, UTF-8 with a byte-order mark
// (without it spreadsheets read the file as ANSI); a field holding the separator, a quote
// or a line break is quoted with its quotes doubled (RFC 4180). The header row holds the
// column names; nothing else precedes the rows.
class DelimitedWriter : public Writer {
public:
    void begin(const QString &fileName, const QList<db::ColumnInfo> &columns, const ExportOptions &options) override;
    void row(const db::Row &values) override;
    void rowCells(const db::Cell *cells, int count) override;
    void end() override;
    QByteArray bytes() const { return m_out.bytes(); }

protected:
    DelimitedWriter(QChar separator, bool byteOrderMark) : m_separator(separator), m_byteOrderMark(byteOrderMark) {}

private:
    void writeRecord(const QStringList &fields);
    void appendField(QStringView field);
    void appendField(const char *utf8, int size);

    QChar m_separator;
    bool m_byteOrderMark;
    Output m_out;
    QList<db::ColumnInfo> m_columns;
    QByteArray m_line;
};

// "CSV (Comma delimited)".
class CsvWriter : public DelimitedWriter {
public:
    CsvWriter() : DelimitedWriter(u',', true) {}
};

// "Text (Tab delimited)", quoted as CSV is. The clipboard's copy goes without the mark.
class TabWriter : public DelimitedWriter {
public:
    explicit TabWriter(bool byteOrderMark = true) : DelimitedWriter(u'\t', byteOrderMark) {}
};

} // namespace dataexport
