#pragma once

#include "emulator/sqllexer.h"

#include <QList>
#include <QStringList>

namespace emu {

class Catalog;
class SqlTranslator;
struct Dependent;

// Token helpers the DDL statements share.
namespace ddl {

// Skips a parenthesised group starting at i; returns the index after it.
int skipGroup(const QList<SqlToken> &t, int i);
// The integer at t (index i for the error); SQL0104 otherwise.
int number(const SqlToken &t, SqlTranslator &tr, int i);
// A parenthesised list of column names at i (ASC/DESC allowed); i ends after the ")".
QStringList columnList(const QList<SqlToken> &t, int &i, SqlTranslator &tr);
// A constraint name at i, NAME or qualified (LIB.NAME, LIB/NAME; the schema is the table's);
// returns the index after it, -1 when there is no name.
int constraintName(const QList<SqlToken> &t, int i, QString &name);
// Every view and logical file built over the file, directly or through another one; the
// deepest first, so each goes before what it is built over.
QList<Dependent> dependentsDeep(const Catalog &cat, const QString &library, const QString &file);

} // namespace ddl
} // namespace emu
