#pragma once

#include "emulator/catalog.h"
#include "emulator/sqllexer.h"

#include <QHash>
#include <QSet>

namespace emu {

class Job;

// The tokens SQL0104 names as valid where a statement went wrong, as the host words them:
// shortest first, as many as its message has room for.
namespace validTokens {
inline constexpr const char *expression = "( + - ? : DAY INF NAN RID ROW RRN CASE CAST CHAR DATE";
inline constexpr const char *statementStart =
    "( CL END GET SET TAG CALL DROP FREE HOLD LOCK OPEN WITH ALTER BEGIN CLOSE FETCH GRANT LABEL MERGE";
inline constexpr const char *createObject = "OR VIEW ALIAS INDEX TABLE SCHEMA UNIQUE SEQUENCE COLLECTION";
inline constexpr const char *afterTable =
    ", AS FOR USE JOIN SKIP WAIT WITH FETCH GROUP INNER LIMIT ORDER WHERE UNION EXCEPT HAVING OFFSET";
inline constexpr const char *dataType =
    "DEC INT BLOB CHAR CLOB DATE NUM REAL TIME BIGINT BINARY DOUBLE FLOAT GRAPHIC INTEGER NUMERIC";
inline constexpr const char *columnAttribute =
    ") , FOR NOT NULL WITH CCSID CHECK UNIQUE DEFAULT PRIMARY GENERATED CONSTRAINT REFERENCES";
inline constexpr const char *endOfStatement = "<END-OF-STATEMENT>";
} // namespace validTokens

// A table reference resolved to the catalogue.
struct ResolvedTable {
    FileInfo file;   // the object named (an alias stays the alias)
    QString library; // where the rows are (an alias's base)
    QString name;
    QString sqlRef; // SQLite reference of the rows: member table or view
    bool readOnly = false; // an SQL view: no changes through it
    // Logical files: the based-on member's rows, the select/omit condition and the fields,
    // so that changes and RRN go straight to the based-on rows.
    QString baseRef;
    QString baseWhere;
    QString baseOrder;
    QStringList columns;
};

// A (possibly qualified) object name read from the tokens.
struct QualifiedName {
    QString library; // empty when unqualified
    QString name;
    int next = 0; // index of the token after the name
};

// Rewrites DB2 for i SQL into SQLite SQL: resolves table references in both namings
// (LIB.FILE, LIB/FILE, unqualified through the current schema or the library list),
// maps special registers, DB2 clauses and functions, and keeps literals and quoted
// identifiers exactly as written.
class SqlTranslator {
public:
    SqlTranslator(Job &job, const QList<SqlToken> &tokens);

    // SQLite text for the tokens [from, to).
    QString translate(int from, int to);

    // Reads a name at token i: NAME, LIB.NAME, LIB/NAME (or *LIBL/NAME, *CURLIB/NAME).
    QualifiedName readName(int i) const;
    // Library an unqualified name belongs to (for creating objects).
    QString defaultLibrary() const;
    // Finds the object; throws SQL0204 when it does not exist. `member` selects a member
    // of a multi-member file (alias over a member).
    ResolvedTable resolve(const QualifiedName &name);

    void addCommonTableName(const QString &name) { m_cteNames.insert(name); }
    // Every file resolved so far (library, name of the rows' file), in order of appearance.
    const QList<std::pair<QString, QString>> &resolvedFiles() const { return m_resolved; }
    // The SQL names of the columns of the views the statement reads, by their system names:
    // a result heads such a column with its SQL name, as IBM i does.
    const QHash<QString, QString> &viewHeadings() const { return m_viewHeadings; }

    // SQL0104 for the token at i; `expected` lists the tokens valid there (see validTokens).
    [[noreturn]] void syntaxError(int i, const char *expected = validTokens::expression) const;

    // The name (correlation or file) by which a statement reads its rows when it is one SELECT
    // with an ORDER BY and no row limit that reads a single member table: such a statement can
    // be answered from a bounded first pass. Empty otherwise.
    QString orderedTableName();
    // An expression appended to the select list of the outermost SELECT.
    void setExtraColumn(const QString &expression) { m_extraColumn = expression; }

private:
    void emitRange(int from, int to, QString &out);
    int emitTableRef(int i, int to, QString &out, bool alias, bool target = false);
    int emitCast(int i, int to, QString &out);
    int matching(int open, int to) const; // index of the ')' matching the '(' at open
    bool isCorrelation(const SqlToken &t) const;
    void collectColumnAliases(); // m_columnAliases from the files the statement names

    Job &m_job;
    const QList<SqlToken> &m_t;
    QSet<QString> m_cteNames;
    QList<std::pair<QString, QString>> m_resolved;
    // A change through a logical file: its select/omit condition joins the statement's WHERE.
    QString m_pendingWhere;
    QString m_extraColumn;
    QHash<QString, QString> m_columnAliases; // SQL column name -> system name
    QHash<QString, QString> m_viewHeadings;  // a view's system column name -> its SQL name
    bool m_aliasesCollected = false;
    bool m_whereOpen = false;
    int m_depth = 0; // nesting of translate()
    // RRN over a logical file: such a file is read from its based-on member with the row
    // number as a column named rowid, and a '*' over it names its fields instead.
    QSet<QString> m_rrnNames;                  // correlations RRN is asked of
    QHash<QString, QStringList> m_rrnColumns;  // correlation -> its fields, when read that way
    struct Star {
        QString corr; // empty for a bare '*'
        int frame;
    };
    QList<Star> m_stars;
    QHash<int, QStringList> m_fromNames; // select -> correlations of its FROM, in order
    QSet<int> m_opaqueFroms;             // selects whose FROM holds more than named files
    bool m_markStars = false;
    int m_frameSeq = 0;
    int m_fromFrame = 0;
    QString expandStars(QString out) const;
};

} // namespace emu
