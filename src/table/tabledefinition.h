#pragma once

#include "db/memtable.h"
#include "host/commandrunner.h"

#include <QList>
#include <QString>

namespace table {

// What a definition tab's load came to. `error` is the exact text of the "Error" box the tab
// shows (empty when none is shown, also on a silent failure). `detail` is the host's message
// behind a failed command when the box does not carry it (for reports outside the window).
struct LoadResult {
    bool loaded = false;
    QString error;
    QString detail;
};

// Reads a file's definition for the definition tabs: a display command writes an outfile
// into QTEMP, a query reads it back into a memory table. Widget-free; the window shows the
// results. Query errors go to the caller as db::HostFailure.
class TableDefinition {
public:
    TableDefinition(host::CommandRunner &runner, const QString &system, const QString &library, const QString &file);

    // The memory tables' field lists, as the grids and the generators expect them.
    static QList<db::MemField> fieldListFields();  // 21 WH fields (WHALIS last) then cnt
    static QList<db::MemField> keyFields();        // DBKLIB .. DBKLB2
    static QList<db::MemField> memberFields();     // cnt then 20 ML fields
    static QList<db::MemField> dependentFields();  // Number, File, Library, Type
    static QList<db::MemField> selectOmitFields(); // SOFLD .. SONRUL
    static QList<db::MemField> basedOnFields();    // MBBOF, MBBOL, MBBOM
    static QList<db::MemField> ddmFields();        // DDSYSN .. DDRLN

    // Also reads the file's SQL name (sqlName).
    LoadResult loadFields(db::MemTable &fields, db::MemTable &keys);
    // The SQL name of the file as the last loadFields read it: a long table name, or the
    // system name; empty before, or when the catalogue does not list the file.
    QString sqlName() const { return m_sqlName; }
    LoadResult loadMembers(db::MemTable &members);
    LoadResult loadDependents(db::MemTable &dependents); // loaded=false when the outfile has no row
    // Keys of one dependent file (the key query with its library and file).
    void loadKeys(const QString &library, const QString &file, db::MemTable &keys);
    // Select/omit rules of a file; true when there are rules to show (SONRUL of the first row
    // not zero). After a failed DSPFD nothing is shown (returns false, table emptied), no message.
    bool loadSelectOmit(const QString &library, const QString &file, db::MemTable &rules);
    // Based-on files; false (table emptied) after a failed DSPFD, no message.
    bool loadBasedOn(db::MemTable &basedOn);
    LoadResult loadDdm(db::MemTable &ddm);

    // The fixed query texts, in SQL naming as the window stores them.
    static const char *const FieldQuery;
    static const char *const KeyQuery;
    static const char *const MemberQuery;
    static const char *const DependentQuery;
    static const char *const SelectOmitQuery;
    static const char *const BasedOnQuery;
    static const char *const DdmQuery;
    static const char *const SqlNameQuery;

private:
    // "\\SYSTEM\LIBRARY\FILE" after the message's words.
    QString failureText(const char *words) const;
    QString query(const char *text) const;
    // Runs DSPFD of the template into QTEMP/outfile; throws what the runner throws.
    qint64 runDspfd(const QString &library, const QString &file, const char *type, const char *extra,
                    const char *outfile);

    host::CommandRunner &m_runner;
    QString m_system;
    QString m_library;
    QString m_file;
    QString m_sqlName;
};

} // namespace table
