#pragma once

#include <QByteArray>
#include <QString>

namespace cli {

// True for a character set name Qt can decode: its own (UTF-8, ISO-8859-1, ...) and,
// when Qt has ICU, ICU's (Windows-1252, ISO-8859-15, IBM037, ...).
bool isKnownEncoding(const QString &name);
// The names to offer after an unknown one.
QString acceptedEncodings();

struct DecodedText {
    QString text;
    qsizetype errorOffset = -1; // of the first byte that is not valid in the encoding
};

// Decodes bytes in a known encoding (empty: UTF-8); a byte order mark is dropped. On an
// error the text is empty.
DecodedText decodeText(const QByteArray &bytes, const QString &encoding = {});

// The text of a statement file, or of standard input for an empty name or "-". Throws
// UsageError when it cannot be read and InputError when it is not valid text.
QString readScript(const QString &file, const QString &encoding);

} // namespace cli
