#pragma once

#include "emulator/fielddef.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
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
inline constexpr QChar Index = u'I'; // SQL index: a keyed logical file without a select list of its own
} // namespace FileKind

// One select/omit statement of a logical file. rule: 'S' select, 'O' omit, 'A' ANDed to
// the previous statement; comparison: EQ NE LT NL GT NG LE GE, VA (values), RG (range),
// AL (the ALL line); values as SQL literals.
struct SelectOmitRule {
    QChar rule;
    QString field;
    QString comparison;
    QStringList values;
};

// Where a DDM file points.
struct DdmInfo {
    QString remoteSystem;
    QString remoteLibrary;
    QString remoteFile;
    QString device = QStringLiteral("*LOC");
    QString mode = QStringLiteral("*NETATR");
    QString accessMethod = QStringLiteral("*RMTFILE");
    QString localLocation = QStringLiteral("*LOC");
    QString network = QStringLiteral("*LOC");
};

struct ObjectInfo {
    QString library;
    QString name;
    QString type;      // *FILE, *LIB, *QRYDFN, *QMQRY ...
    QString attribute; // PF, LF, DDMF, PROD, TEST ...
    QString text;
    QString owner;
    QDateTime created, changed;
    QString info; // query objects: their SQL
};

// The SQL condition a logical file's select/omit statements stand for (empty: all rows).
QString selectOmitWhere(const QList<SelectOmitRule> &rules);

struct Dependent {
    QString library;
    QString name;
    QChar type; // D data (logical file), V SQL view
};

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
    QString sqlName;     // the SQL (long) name when it differs from the system name
    QString longComment; // COMMENT ON TABLE / INDEX

    bool isData() const { return kind != FileKind::Source; }
    // A keyed or select/omit view of a physical file's rows: a DDS logical file or an SQL index.
    bool isLogical() const { return kind == FileKind::Logical || kind == FileKind::Index; }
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
    QString sqlName; // long SQL name of a table whose system name is generated or given
    QString longComment;
};

// The host's catalogue of libraries, objects, files, fields, keys and members. Objects of
// QTEMP live in the job's temporary schema, everything else in the system's store.
class Catalog {
public:
    explicit Catalog(sqlite3 *db) : m_db(db) {}

    static void createSchema(sqlite3 *db, const QString &schema); // "main" or "temp"
    // Brings a schema written by an older release up to this one's tables and columns.
    static void upgradeSchema(sqlite3 *db, const QString &schema);
    static QString schemaOf(const QString &library);
    // Store names of the table that holds a member's rows and of the view behind a view or
    // logical file. Each part is escaped before the parts are joined with '/': '%', '/' and
    // the small letters (the store does not tell them from capitals) become %XX, and so
    // does the first letter of a library named "SQLITE_..." (a prefix the store reserves).
    // So no two objects share a store name, whatever characters their names hold. Stores written
    // with older names keep working: the catalogue keeps every name it created.
    static QString memberTableName(const QString &library, const QString &file, const QString &member);
    static QString viewTableName(const QString &library, const QString &name);
    // The library and file a store name of either kind was built from; nullopt for a name
    // of another form.
    static std::optional<std::pair<QString, QString>> storeNameOwner(const QString &storeName);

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

    // Files that depend on the given one: logical files ('D') and SQL views ('V') over it.
    QList<Dependent> dependents(const QString &library, const QString &file) const;
    void addDependency(const QString &library, const QString &file, const QString &depLibrary, const QString &depFile,
                       QChar type);

    void createFile(const FileSpec &spec);
    // A logical file over the first member of a physical file: a keyed view with its
    // select/omit rules and one member named like the file.
    void createLogicalFile(const FileSpec &spec, const QString &baseLibrary, const QString &baseFile,
                           const QList<SelectOmitRule> &rules);
    QList<SelectOmitRule> selectOmit(const QString &library, const QString &file) const;
    void createDdmFile(const QString &library, const QString &name, const QString &text, const DdmInfo &ddm);
    std::optional<DdmInfo> ddm(const QString &library, const QString &file) const;
    qint64 memberRecordCount(const QString &library, const QString &file, const QString &member) const;
    void registerView(const QString &library, const QString &name, const QString &sqlRef, const QList<FieldDef> &fields,
                      const QString &text);
    void registerAlias(const QString &library, const QString &name, const QString &baseLibrary, const QString &baseFile,
                       const QString &baseMember);
    void addMember(const QString &library, const QString &file, const QString &member, const QString &text,
                   const QString &sourceType);
    void removeMember(const QString &library, const QString &file, const QString &member);
    void deleteFile(const QString &library, const QString &name); // with members and dependents' rows
    void setFileText(const QString &library, const QString &name, const QString &text);
    // Renames and/or moves a file with its members, fields, keys and rules. Both libraries
    // must be of the same store (QTEMP files stay in QTEMP).
    void renameFile(const QString &library, const QString &name, const QString &newLibrary, const QString &newName);
    // A copy of a file (members with their names; rows when withData; the unique indexes of its
    // primary and unique keys when withConstraints, whose records are constraints::duplicate's).
    void duplicateFile(const QString &library, const QString &name, const QString &newLibrary, const QString &newName,
                       bool withData, bool withConstraints = true);
    void clearMember(const QString &library, const QString &file, const QString &member);
    // Renames or moves an object that is not a file (query definitions and the like).
    void renameObject(const QString &library, const QString &name, const QString &type, const QString &newLibrary,
                      const QString &newName);
    // The file's field list replaced (ALTER TABLE); the member tables are the caller's.
    void replaceFields(const QString &library, const QString &file, const QList<FieldDef> &fields);
    void setFieldText(const QString &library, const QString &file, const QString &field, const QString &text);
    void setFieldHeading(const QString &library, const QString &file, const QString &field, const QString &heading);
    void touchMember(const QString &library, const QString &file, const QString &member);

    // Object rows other than files (query definitions and the like).
    void addObject(const QString &library, const QString &name, const QString &type, const QString &attribute,
                   const QString &text);
    bool objectExists(const QString &library, const QString &name, const QString &type) const;
    QList<ObjectInfo> objects(const QString &library) const; // every object of the library, by name
    std::optional<ObjectInfo> object(const QString &library, const QString &name, const QString &type) const;
    void setObjectInfo(const QString &library, const QString &name, const QString &type, const QString &info);
    void deleteObject(const QString &library, const QString &name, const QString &type);

    sqlite3 *db() const { return m_db; }

private:
    void createMemberTable(const QString &library, const QString &file, const QString &member,
                           const QList<FieldDef> &fields, const FileSpec *spec);
    QString t(const QString &library, const char *table) const;

    sqlite3 *m_db;
};

QString nowStamp();

} // namespace emu
