#pragma once

#include "db/hostfailure.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <exception>
#include <optional>

namespace host {

// One registration of the alias table. A null text is a value that is not set.
struct AliasRecord {
    QString alias;
    QString system;
    QString library;
    std::optional<int> kind; // part of the layout; never set by the program

    bool operator==(const AliasRecord &other) const
    {
        return alias.isNull() == other.alias.isNull() && alias == other.alias
               && system.isNull() == other.system.isNull() && system == other.system
               && library.isNull() == other.library.isNull() && library == other.library && kind == other.kind;
    }
};

// An alias file that cannot be read or written. line() is 1-based, 0 when the error
// concerns the file as a whole.
class AliasFileError : public db::HostFailure {
public:
    AliasFileError(const QString &fileName, int line, const QString &reason);
    const QString &fileName() const { return m_fileName; }
    int line() const { return m_line; }
    const QString &reason() const { return m_reason; }

private:
    QString m_fileName;
    int m_line;
    QString m_reason;
};

inline const QString AliasFileName = QStringLiteral("Orvesta.as4");
// Written first and renamed over the alias file; a name of its own, so that no other
// owned file's write can ever be renamed over the alias file.
inline const QString AliasTempFileName = AliasFileName + QStringLiteral(".$$$");

// The alias file of a data directory.
QString AliasFilePath(const QString &dataDir);

// The file's bytes for a table: a header line, one line per record, CR LF and a trailing
// comma on every line.
QByteArray EncodeAliasTable(const QList<AliasRecord> &records);
// The records of the file's bytes; fileName only names the file in errors.
QList<AliasRecord> DecodeAliasTable(const QByteArray &bytes, const QString &fileName);

// A missing or empty file gives an empty table; a damaged one raises and stays as it is.
QList<AliasRecord> ReadAliasFile(const QString &path);
// Writes the whole table next to the file, flushes it to disk and renames it over the
// file; on failure the old file is left as it was.
void WriteAliasFile(const QString &path, const QList<AliasRecord> &records);

} // namespace host
