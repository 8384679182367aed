#pragma once

// Small readers of the export formats, written from the formats' descriptions, not from the
// writers: each turns a file back into its table of texts, header row first.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace exporttest {

using Table = QList<QStringList>;

// RFC 4180 records with the given separator; an empty table and a warning on a bare line
// break or an unended record.
Table readDelimited(const QString &text, QChar separator);
// The <tr> rows of the first table; <br> as a line break, tags dropped, entities decoded.
Table readHtml(const QString &html);
// The table rows of an RTF document (\cell and \row), \u escapes and \line decoded.
Table readRtf(const QByteArray &rtf);
// The cells of a SYLK file; a cell with a date, time or timestamp format comes back as the
// text the other formats write for it.
Table readSylk(const QByteArray &sylk);
// The tuples of a DIF file, numbers as written.
Table readDif(const QByteArray &dif);
// The columns of a text document cut at the rule under the names; blanks around a value dropped.
Table readText(const QString &text);

// Windows-1252 text decoded.
QString fromWindows1252(const QByteArray &bytes);

} // namespace exporttest
