/*
 * Reads a statement script from a file or standard input and decodes it in a chosen character set,
 * UTF-8 when none is given. readScript opens the source, reads every byte, hands them to
 * decodeText and turns a decoding error into an InputError that names the byte offset. decodeText
 * decodes the whole buffer in one stateless pass. Only when that pass fails does it call
 * firstBadByte, which decodes again byte by byte to find where the error starts.
 */
#include "cli/scriptinput.h"

#include "cli/errors.h"

#include <QFile>
#include <QStringDecoder>
#include <stdexcept>

namespace cli {

namespace {

// An empty name stands for UTF-8; any other name is passed on as its Latin-1 bytes.
QByteArray encodingName(const QString &encoding)
{
    return encoding.isEmpty() ? QByteArrayLiteral("UTF-8") : encoding.toLatin1();
}

// Feeds the bytes one at a time: the first byte of the sequence in progress when the
// decoder first reports an error, or of an incomplete sequence at the end.
qsizetype firstBadByte(const QByteArray &bytes, const QByteArray &encoding)
{
    // This decoder is stateful, so a sequence split across the one-byte slices is carried over.
    // For "A" followed by a lone lead byte at the end, pending stays 1 and 1 is returned.
    QStringDecoder decoder(encoding.constData());
    qsizetype pending = 0; // the first byte not yet turned into text
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const QString piece = decoder.decode(QByteArrayView(bytes).sliced(i, 1));
        if (decoder.hasError())
            return pending;
        // A multi-byte character comes out only at its last byte, so pending jumps past the whole
        // sequence.
        if (!piece.isEmpty())
            pending = i + 1;
    }
    return pending;
}

} // namespace

bool isKnownEncoding(const QString &name)
{
    // Unlike decodeText, this refuses an empty name.
    return !name.isEmpty() && QStringDecoder(name.toLatin1().constData()).isValid();
}

QString acceptedEncodings()
{
    QStringList names;
    // Every built-in encoding, LastEncoding included.
    for (int e = 0; e <= int(QStringConverter::LastEncoding); ++e)
        names << QString::fromLatin1(QStringConverter::nameForEncoding(QStringConverter::Encoding(e)));
    QString text = names.join(QLatin1String(", "));
    // Windows-1252 decodes only when Qt has ICU, so this probe decides whether the ICU names are
    // offered.
    if (isKnownEncoding(QStringLiteral("Windows-1252")))
        text += QLatin1String(" and the character sets of ICU, e.g. Windows-1252, ISO-8859-15, IBM037");
    return text;
}

DecodedText decodeText(const QByteArray &bytes, const QString &encoding)
{
    const QByteArray name = encodingName(encoding);
    // Stateless: an incomplete sequence at the end is an error too.
    QStringDecoder decoder(name.constData(), QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        throw std::invalid_argument("unknown encoding " + name.toStdString());
    DecodedText result;
    result.text = decoder.decode(bytes);
    // The partial text is dropped so that callers cannot use half-decoded text; the error offset
    // comes from a second, stateful pass.
    if (decoder.hasError()) {
        result.text.clear();
        result.errorOffset = firstBadByte(bytes, name);
    }
    return result;
}

QString readScript(const QString &file, const QString &encoding)
{
    // An empty name or "-" means standard input.
    const bool standardInput = file.isEmpty() || file == u"-";
    QFile in;
    bool opened;
    if (standardInput) {
        opened = in.open(stdin, QIODevice::ReadOnly);
    } else {
        in.setFileName(file);
        opened = in.open(QIODevice::ReadOnly);
    }
    const QString source = standardInput ? QStringLiteral("standard input") : file;
    if (!opened)
        throw UsageError{QStringLiteral("cannot read %1: %2").arg(source, in.errorString())};
    const QByteArray bytes = in.readAll();
    // A read can still fail after a successful open.
    if (in.error() != QFileDevice::NoError)
        throw UsageError{QStringLiteral("cannot read %1: %2").arg(source, in.errorString())};
    const DecodedText decoded = decodeText(bytes, encoding);
    if (decoded.errorOffset < 0)
        return decoded.text;
    // With no encoding given, the message suggests --encoding.
    if (encoding.isEmpty())
        throw InputError{QStringLiteral("%1: invalid UTF-8 at byte offset %2; give --encoding NAME for a single-byte "
                                        "file")
                             .arg(source, QString::number(decoded.errorOffset))};
    throw InputError{
        QStringLiteral("%1: invalid %2 text at byte offset %3")
            .arg(source, encoding, QString::number(decoded.errorOffset))};
}

} // namespace cli
