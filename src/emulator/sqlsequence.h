#pragma once

#include "emulator/sqllexer.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <sqlite3.h>

namespace emu {

class Job;
class SqlTranslator;
struct QualifiedName;

// The attributes of a sequence or of an identity column, as CREATE SEQUENCE and AS IDENTITY
// give them; missing ones take the type's limits.
struct SequenceOptions {
    QString sqlType = QStringLiteral("INTEGER"); // SMALLINT INTEGER BIGINT DECIMAL NUMERIC
    int length = 0;                              // precision of DECIMAL/NUMERIC
    qint64 start = 0, increment = 1, minValue = 0, maxValue = 0;
    bool hasStart = false, hasMin = false, hasMax = false;
    bool cycle = false;
    int cache = 20; // 0: NO CACHE
    bool order = false;

    // Fills the values not given from the type and the direction; SQL0574 for values out of
    // the type's range or in the wrong order.
    void complete(const QString &what);
    // The options as DDL text (what AS IDENTITY (...) would repeat).
    QString ddl() const;
    static SequenceOptions fromDdl(const QString &type, int length, const QString &ddl);
};

// Reads START WITH, INCREMENT BY, MINVALUE, MAXVALUE, CYCLE, CACHE, ORDER (and their NO
// forms) from i; returns the index of the first token that is none of them. `restart`
// also takes RESTART [WITH n] (ALTER SEQUENCE) into *restart (nullptr: not allowed).
int readSequenceOptions(const QList<SqlToken> &t, int i, SequenceOptions &o, const std::function<void(int)> &syntaxError,
                        std::optional<qint64> *restart = nullptr);

// CREATE [OR REPLACE] SEQUENCE, ALTER SEQUENCE, DROP SEQUENCE; i at the name.
qint64 createSequence(Job &job, SqlTranslator &tr, const QList<SqlToken> &t, int i, bool orReplace, bool prepareOnly);
qint64 alterSequence(Job &job, SqlTranslator &tr, const QList<SqlToken> &t, int i, bool prepareOnly);
qint64 dropSequence(Job &job, SqlTranslator &tr, const QList<SqlToken> &t, int i, bool prepareOnly);

// The library of an existing sequence (SQL0204 when there is none) for NEXT VALUE FOR.
QString sequenceLibrary(Job &job, const QualifiedName &name);

// The functions behind NEXT VALUE FOR, PREVIOUS VALUE FOR, identity and ROWID columns and
// IDENTITY_VAL_LOCAL(), on one connection.
void registerSequenceFunctions(sqlite3 *db);
bool isSequenceFunction(const char *name);
// While a statement runs with OVERRIDING USER VALUE, generated columns ignore given values.
void setOverridingUserValue(sqlite3 *db, bool on);
// The QSYS2.SYSSEQUENCES view over both schemas.
void createSequenceViews(sqlite3 *db);

} // namespace emu
