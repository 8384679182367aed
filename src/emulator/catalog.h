#pragma once

#include "emulator/fielddef.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <sqlite3.h>

namespace emu {

// File kinds as the catalogue keeps them; the letters are also the catalogue row's
// attribute letters of the client interface.
namespace FileKind {
inline constexpr QChar Physical = u'P';
inline constexpr QChar Logical = u'L';
inline constexpr QChar SqlTable = u'T';
inline constexpr QChar Alias = u'A';
inline constexpr QChar View = u'V';
inline constexpr QChar Source = u'S';
inline constexpr QChar Ddm = u'D';
} // namespace FileKind

struct KeyField {
    QString name;
    bool descending = false;
};

struct FileInfo {
    QString library;
    QString name;
    QChar kind;
    QString text;
    QString format;                            // record format name
    QString sqlRef;                            // views: the SQLite view reference
    QString baseLibrary, baseFile, baseMember; // aliases
    bool uniqueKeys = false;
    int recordLength = 0;
    QDateTime created;

    bool isData() const { return kind != FileKind::Source; }
    bool hasMembers() const
    {
        return kind == FileKind::Physical || kind == FileKind::SqlTable || kind == FileKind::Source;
    }
};

struct MemberInfo {
    QString name;
    QString text;
    QString sourceType;
    QString table; // SQLite reference of the member's rows
    QDateTime created, changed;
};

// Everything the job needs to create a file.
struct FileSpec {
    QString library;
    QString name;
    QChar kind = FileKind::SqlTable;
    QString text;
    QString format; // defaults to the file name
    QList<FieldDef> fields;
    QList<KeyField> keys;
    bool uniqueKeys = false;
    QList<QStringList> uniqueConstraints; // SQL PRIMARY KEY / UNIQUE
    bool addMember = true;                // first member named like the file
    QString memberText;
};

// The host's catalogue of libraries, objects, files, fields, keys and members. Objects of
// QTEMP live in the job's temporary schema, everything else in the system's store.
class Catalog {
public:
    explicit Catalog(sqlite3 *db) : m_db(db) {}

    static void createSchema(sqlite3 *db, const QString &schema); // "main" or "temp"
    static QString schemaOf(const QString &library);
    static QString memberTableName(const QString &library, const QString &file, const QString &member);

    bool libraryExists(const QString &library) const;
    void createLibrary(const QString &library, const QString &text, const QString &type = QStringLiteral("PROD"));
    void deleteLibrary(const QString &library);
    QStringList libraries() const;
    QString libraryText(const QString &library) const;

    std::optional<FileInfo> file(const QString &library, const QString &name) const;
    QList<FileInfo> files(const QString &library) const;
    QList<FieldDef> fields(const QString &library, const QString &file) const;
    QList<KeyField> keys(const QString &library, const QString &file) const;
    QList<MemberInfo> members(const QString &library, const QString &file) const;
    std::optional<MemberInfo> member(const QString &library, const QString &file, const QString &member) const;

    // Files that depend on the given one (views and aliases over it).
    QList<FileInfo> dependents(const QString &library, const QString &file) const;

    void createFile(const FileSpec &spec);
    void registerView(const QString &library, const QString &name, const QString &sqlRef, const QList<FieldDef> &fields,
                      const QString &text);
    void registerAlias(const QString &library, const QString &name, const QString &baseLibrary, const QString &baseFile,
                       const QString &baseMember);
    void addMember(const QString &library, const QString &file, const QString &member, const QString &text,
                   const QString &sourceType);
    void removeMember(const QString &library, const QString &file, const QString &member);
    void deleteFile(const QString &library, const QString &name); // with members and dependents' rows
    void setFileText(const QString &library, const QString &name, const QString &text);
    void setFieldText(const QString &library, const QString &file, const QString &field, const QString &text);
    void setFieldHeading(const QString &library, const QString &file, const QString &field, const QString &heading);
    void touchMember(const QString &library, const QString &file, const QString &member);

    // Object rows other than files (query definitions and the like).
    void addObject(const QString &library, const QString &name, const QString &type, const QString &attribute,
                   const QString &text);
    bool objectExists(const QString &library, const QString &name, const QString &type) const;

    sqlite3 *db() const { return m_db; }

private:
    void createMemberTable(const QString &library, const QString &file, const QString &member,
                           const QList<FieldDef> &fields, const FileSpec *spec);
    QString t(const QString &library, const char *table) const;

    sqlite3 *m_db;
};

QString nowStamp();

} // namespace emu
