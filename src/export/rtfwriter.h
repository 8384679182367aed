#pragma once

#include "export/output.h"
#include "export/writer.h"

namespace dataexport {

// An RTF document: title, "Created:" line and one table whose every row carries its own
// cell definitions, as RTF readers expect; text beyond ASCII as \u escapes, so the file is
// plain ASCII whatever the data.
class RtfWriter : public Writer {
public:
    void begin(const QString &fileName, const QList<db::ColumnInfo> &columns, const ExportOptions &options) override;
    void row(const db::Row &values) override;
    void end() override;

    // The template names, in the order of ExportOptions::rtfTemplate.
    static QStringList templateNames();
    // A text as RTF: \ { } escaped, line breaks as \line, tabs as \tab, beyond ASCII as \uN?.
    static QByteArray escaped(const QString &text);

private:
    QByteArray rowDefinition(bool header, bool odd) const;

    Output m_out;
    QList<db::ColumnInfo> m_columns;
    ExportOptions m_options;
    qint64 m_rows = 0;
};

// Word: RTF content under a ".doc" name, which Word and LibreOffice open as a document.
class WordWriter : public RtfWriter {};

} // namespace dataexport
