/*
 * Reads and writes the alias table as comma-separated text: a header line naming the columns, then
 * one line per record. Every set value is percent-escaped and then quoted, so it stays on one
 * line. DecodeAliasTable splits the bytes into lines, parses each one with splitLine, and maps
 * header names to columns ignoring case; each later line becomes one AliasRecord, and columns it
 * does not know are skipped. A field left empty and unquoted leaves its value null. WriteAliasFile
 * writes a temporary file beside the target, syncs it and renames it over the target.
 */
#include "host/aliasfile.h"

#include "platform/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <filesystem>
#include <system_error>

namespace host {

namespace {

// ColumnCount is both the number of known columns and the size of ColumnNames.
enum Column { ColAlias, ColSystem, ColLibrary, ColKind, ColumnCount };

// Written in this order as the header, and matched ignoring case when reading, so a file may order
// or spell its header differently.
const char *const ColumnNames[ColumnCount] = {"Alias", "system", "library", "Kind"};

// Percent escapes keep every value on one line; applied before quoting.
QString escaped(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '%':
            out += QLatin1String("%%");
            break;
        case '\r':
            out += QLatin1String("%c");
            break;
        case '\n':
            out += QLatin1String("%n");
            break;
        case 0:
            out += QLatin1String("%0");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Reverses escaped(). A '%' at the very end, or before a character other than %, c, n or 0, is
// kept as it is, so "%x" stays "%x". 0xFFFF marks "no mapping" and never appears as output.
QString unescaped(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == QLatin1Char('%') && i + 1 < value.size()) {
            const char16_t e = value[i + 1].unicode();
            const char16_t mapped = e == '%' ? u'%' : e == 'c' ? u'\r' : e == 'n' ? u'\n' : e == '0' ? u'\0' : 0xFFFF;
            if (mapped != 0xFFFF) {
                out += QChar(mapped);
                ++i;
                continue;
            }
        }
        out += c; // an unknown escape is kept as written
    }
    return out;
}

// Doubles each quote inside the value: a"b becomes "a""b".
QString quoted(const QString &value)
{
    QString inner = value;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// set tells a value that is present (quoted, or unquoted and non-empty) from a field left empty.
// Only set fields reach a record.
struct Field {
    QString text;
    bool set = false;
};

// Splits one line into its fields; an empty string on success, else the reason.
QString splitLine(const QString &line, QList<Field> &fields)
{
    fields.clear();
    qsizetype pos = 0;
    const qsizetype n = line.size();
    while (pos < n) {
        Field field;
        if (line[pos] == QLatin1Char('"')) {
            ++pos;
            for (;;) {
                if (pos >= n)
                    return QStringLiteral("a quoted value is not closed");
                if (line[pos] == QLatin1Char('"')) {
                    if (pos + 1 < n && line[pos + 1] == QLatin1Char('"')) {
                        field.text += QLatin1Char('"');
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                field.text += line[pos++];
            }
            if (pos < n && line[pos] != QLatin1Char(','))
                return QStringLiteral("text follows a closing quote");
            field.set = true;
        } else {
            const qsizetype comma = line.indexOf(QLatin1Char(','), pos);
            const qsizetype end = comma < 0 ? n : comma;
            field.text = line.mid(pos, end - pos);
            if (field.text.contains(QLatin1Char('"')))
                return QStringLiteral("a quote inside an unquoted value");
            field.set = !field.text.isEmpty();
            pos = end;
        }
        field.text = field.set ? unescaped(field.text) : QString();
        fields << field;
        if (pos < n)
            ++pos; // the comma; one at the very end of the line closes the last field
    }
    return {};
}

} // namespace

namespace {

QString aliasErrorText(const QString &fileName, int line, const QString &reason)
{
    // One substitution pass: a file name may hold "%2".
    const QString name = QDir::toNativeSeparators(fileName);
    return line > 0 ? QStringLiteral("%1, line %2: %3").arg(name, QString::number(line), reason)
                    : QStringLiteral("%1: %2").arg(name, reason);
}

} // namespace

AliasFileError::AliasFileError(const QString &fileName, int line, const QString &reason)
    : HostFailure(aliasErrorText(fileName, line, reason), QString()), m_fileName(fileName), m_line(line),
      m_reason(reason)
{
}

QString AliasFilePath(const QString &dataDir)
{
    return QDir(dataDir).filePath(AliasFileName);
}

// Each line, the header included, ends in a comma and CR LF. A null text writes nothing between
// its commas, and the kind is written quoted. Example: alias A, null system, library L and no kind
// give "A",,"L",, and then CR LF.
QByteArray EncodeAliasTable(const QList<AliasRecord> &records)
{
    QString text;
    for (const char *name : ColumnNames)
        text += quoted(QString::fromLatin1(name)) + QLatin1Char(',');
    text += QLatin1String("\r\n");
    const auto value = [](const QString &v) { return v.isNull() ? QString() : quoted(escaped(v)); };
    for (const AliasRecord &r : records) {
        text += value(r.alias) + QLatin1Char(',') + value(r.system) + QLatin1Char(',') + value(r.library)
                + QLatin1Char(',') + (r.kind ? quoted(QString::number(*r.kind)) : QString()) + QLatin1Char(',')
                + QLatin1String("\r\n");
    }
    return text.toUtf8();
}

// Lines are split on LF, with an optional CR removed, and empty lines are skipped. lineNo still
// counts them, so an error names the line as it appears in the file. The first non-empty line is
// taken as the header. A file that is empty or holds only empty lines gives no records and needs
// no header.
QList<AliasRecord> DecodeAliasTable(const QByteArray &bytes, const QString &fileName)
{
    QList<AliasRecord> records;
    QList<int> columns; // field index -> Column, -1 for a column this program does not know
    bool haveHeader = false;
    const QList<QByteArray> rawLines = bytes.split('\n');
    QList<Field> fields;
    for (qsizetype i = 0; i < rawLines.size(); ++i) {
        const int lineNo = int(i + 1);
        QByteArray raw = rawLines[i];
        if (raw.endsWith('\r'))
            raw.chop(1);
        if (raw.isEmpty())
            continue;
        const QString reason = splitLine(QString::fromUtf8(raw), fields);
        if (!reason.isEmpty())
            throw AliasFileError(fileName, lineNo, reason);

        if (!haveHeader) {
            // seen rejects a known column that is named twice. Unknown names map to -1 and may
            // repeat. Alias is the only column the header must name.
            bool seen[ColumnCount] = {};
            for (const Field &f : fields) {
                int column = -1;
                for (int c = 0; c < ColumnCount; ++c) {
                    if (f.text.compare(QLatin1String(ColumnNames[c]), Qt::CaseInsensitive) == 0)
                        column = c;
                }
                if (column >= 0) {
                    if (seen[column])
                        throw AliasFileError(fileName, lineNo,
                                             QStringLiteral("the header names the field %1 twice").arg(f.text));
                    seen[column] = true;
                }
                columns << column;
            }
            if (!seen[ColAlias])
                throw AliasFileError(fileName, lineNo, QStringLiteral("the header does not name the field Alias"));
            haveHeader = true;
            continue;
        }

        // A line may have fewer fields than the header names; the missing ones stay unset.
        if (fields.size() > columns.size())
            throw AliasFileError(fileName, lineNo, QStringLiteral("more values than the header names"));
        AliasRecord record;
        for (qsizetype f = 0; f < fields.size(); ++f) {
            const Field &field = fields[f];
            // Skipping unset fields keeps the record's text null, which operator== and the encoder
            // tell apart from an empty string.
            if (!field.set)
                continue;
            switch (columns[f]) {
            case ColAlias:
                record.alias = field.text;
                break;
            case ColSystem:
                record.system = field.text;
                break;
            case ColLibrary:
                record.library = field.text;
                break;
            case ColKind: {
                if (field.text.isEmpty())
                    break; // "" is as unset as nothing
                bool ok = false;
                const int kind = field.text.toInt(&ok);
                if (!ok)
                    throw AliasFileError(fileName, lineNo, QStringLiteral("Kind is not a number: %1").arg(field.text));
                record.kind = kind;
                break;
            }
            // Fields under columns this program does not know (-1) are read and dropped.
            default:
                break;
            }
        }
        records << record;
    }
    return records;
}

QList<AliasRecord> ReadAliasFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw AliasFileError(path, 0, QStringLiteral("cannot open the file: %1").arg(file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw AliasFileError(path, 0, QStringLiteral("cannot read the file: %1").arg(file.errorString()));
    return DecodeAliasTable(bytes, path);
}

void WriteAliasFile(const QString &path, const QList<AliasRecord> &records)
{
    // The temporary file sits in the target's own directory, so the rename happens within one file
    // system.
    const QString tempPath = QFileInfo(path).dir().filePath(AliasTempFileName);
    const QByteArray bytes = EncodeAliasTable(records);

    QFile temp(tempPath);
    // Closes and deletes the temporary file before raising, so a failed write never leaves the
    // temporary file behind and never touches the target.
    const auto fail = [&](const QString &reason) {
        if (temp.isOpen())
            temp.close();
        if (QFileInfo(tempPath).isFile())
            QFile::remove(tempPath);
        throw AliasFileError(path, 0, reason);
    };
    if (!temp.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("cannot create %1: %2").arg(QDir::toNativeSeparators(tempPath), temp.errorString()));
    if (temp.write(bytes) != bytes.size() || !temp.flush())
        fail(QStringLiteral("cannot write %1: %2").arg(QDir::toNativeSeparators(tempPath), temp.errorString()));
    // The data must be on disk before the rename. Otherwise a crash could leave the new name
    // pointing at contents that were never written.
    if (!platform::syncToDisk(temp))
        fail(QStringLiteral("cannot flush %1 to disk").arg(QDir::toNativeSeparators(tempPath)));
    temp.close();
    // Closing can report a write error that surfaced late, so the error is checked again after
    // close().
    if (temp.error() != QFileDevice::NoError)
        fail(QStringLiteral("cannot write %1: %2").arg(QDir::toNativeSeparators(tempPath), temp.errorString()));

    // rename replaces the old file in one step, so a crash leaves the old or the new table.
    std::error_code ec;
    // UTF-16 paths keep names outside the local 8-bit code page intact.
    std::filesystem::rename(std::filesystem::path(tempPath.toStdU16String()),
                            std::filesystem::path(path.toStdU16String()), ec);
    if (ec)
        fail(QStringLiteral("cannot replace the file: %1").arg(QString::fromStdString(ec.message())));
}

} // namespace host
