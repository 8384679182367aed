#pragma once

#include "export/delimitedwriter.h"
#include "export/htmlwriter.h"

namespace dataexport {

// The clipboard's two forms of the rows, built in memory: tab-separated text (quoted as CSV
// is, no byte-order mark) and the HTML document. The caller puts both into one QMimeData;
// the library never touches the clipboard.
class ClipboardWriter : public Writer {
public:
    void begin(const QString &fileName, const QList<db::ColumnInfo> &columns, const ExportOptions &options) override;
    void row(const db::Row &values) override;
    void end() override;
    QString notice() const override { return QStringLiteral("Data was copied to clipboard!"); }

    QByteArray text() const { return m_text.bytes(); }
    QByteArray html() const { return m_html.bytes(); }

private:
    TabWriter m_text{false};
    HtmlWriter m_html;
};

} // namespace dataexport
