#pragma once

#include "db/connection.h"
#include "emulator/sqlconstraints.h"
#include "emulator/sqllexer.h"

#include <QSet>
#include <memory>
#include <sqlite3.h>

namespace emu {

class Job;
class SqlTranslator;
struct FileSpec;
struct FieldDef;

// Runs DB2 for i statements on a job: queries and data changes through the translator,
// and the statements SQLite does not know (DDL with DB2 types, aliases over members,
// LABEL ON, SET SCHEMA, CALL QCMDEXC) against the catalogue.
class SqlEngine {
public:
    explicit SqlEngine(std::shared_ptr<Job> job);

    qint64 execute(const QString &text, const db::Params &params = {});
    std::unique_ptr<db::Cursor> query(const QString &text, const db::Params &params, bool trimChar);
    void prepare(const QString &text);
    // The result columns of a query, from the prepared statement without a step.
    QList<db::ColumnInfo> describe(const QString &text);

    // Prepares translated text of a user's statement: exactly one statement, under the job's
    // store guard; failures come back as the host's errors.
    static sqlite3_stmt *prepareUser(Job &job, const QString &sql);
    // The same, with the statement's values bound.
    static sqlite3_stmt *prepareBound(Job &job, const QString &sql, const db::Params &params);

    // Rows a sorted read of one member table hands out before it sorts the whole member.
    static constexpr int TopWindow = 1000;

private:
    QList<SqlToken> tokens(const QString &text) const;
    qint64 run(const QList<SqlToken> &t, const db::Params &params, bool prepareOnly);
    qint64 runDdl(SqlTranslator &tr, const QList<SqlToken> &t, bool prepareOnly);
    sqlite3_stmt *prepareQuery(const QList<SqlToken> &t, const db::Params &params, bool bind = true);
    qint64 runDml(const QList<SqlToken> &t, const db::Params &params, bool prepareOnly);
    qint64 createTable(SqlTranslator &tr, const QList<SqlToken> &t, int i, bool prepareOnly);
    // Parts of CREATE TABLE; each returns the index after what it read.
    static bool isTableConstraint(const QList<SqlToken> &t, int i);
    int readTableConstraint(SqlTranslator &tr, const QList<SqlToken> &t, int i, FileSpec &spec);
    int readColumnDefinition(SqlTranslator &tr, const QList<SqlToken> &t, int i, FileSpec &spec,
                             QSet<QString> &names);
    // A constraint clause of a column definition at i; -1 when there is none.
    int readColumnConstraint(SqlTranslator &tr, const QList<SqlToken> &t, int i, FieldDef &f, FileSpec &spec);
    // The constraint at i (after its CONSTRAINT name); column: the column of a column constraint.
    int readConstraintBody(SqlTranslator &tr, const QList<SqlToken> &t, int i, const QString &column,
                           TableConstraint &c);
    // Checks a constraint read from a statement against the catalogue and names it.
    void completeConstraint(TableConstraint &c, const QString &library, const QString &file,
                            const QList<FieldDef> &fields, const QList<TableConstraint> &sameStatement);
    void addConstraints(QList<TableConstraint> pending, const QString &library, const QString &file,
                        const QList<FieldDef> &fields, bool existingRows);
    qint64 alterTable(SqlTranslator &tr, const QList<SqlToken> &t, bool prepareOnly);
    qint64 createIndex(SqlTranslator &tr, const QList<SqlToken> &t, int i, bool unique, bool prepareOnly);
    qint64 commentOnObject(SqlTranslator &tr, const QList<SqlToken> &t, bool prepareOnly);
    // The store's unique index behind a unique SQL index, built (again) over its table's rows.
    void guardIndex(const QString &library, const QString &name);
    static constexpr int CommentLimit = 2000; // characters of a COMMENT ON text
    qint64 grant(SqlTranslator &tr, const QList<SqlToken> &t, bool prepareOnly);
    qint64 createView(SqlTranslator &tr, const QList<SqlToken> &t, int i, bool prepareOnly);
    qint64 createAlias(SqlTranslator &tr, const QList<SqlToken> &t, int i, bool prepareOnly);
    qint64 drop(SqlTranslator &tr, const QList<SqlToken> &t, bool prepareOnly);
    qint64 label(SqlTranslator &tr, const QList<SqlToken> &t, bool prepareOnly);
    qint64 call(const QList<SqlToken> &t, const db::Params &params, bool prepareOnly);
    QString checkNewObject(SqlTranslator &tr, const QList<SqlToken> &t, int i, int &next, QString &name);

    std::shared_ptr<Job> m_job;
    // Constraints read from the statement being run, and a CONSTRAINT name waiting for its column constraint.
    QList<TableConstraint> m_pendingConstraints;
    QString m_pendingConstraintName;
    QHash<QString, QString> m_viewHeadings; // of the query last prepared (SqlTranslator::viewHeadings)
};

} // namespace emu
