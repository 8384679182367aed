#pragma once

#include "emulator/sqllexer.h"

#include <QList>
#include <QStringList>

namespace emu {

class SqlTranslator;

// Token helpers the DDL statements share.
namespace ddl {

// Skips a parenthesised group starting at i; returns the index after it.
int skipGroup(const QList<SqlToken> &t, int i);
// The integer at t (index i for the error); SQL0104 otherwise.
int number(const SqlToken &t, SqlTranslator &tr, int i);
// A parenthesised list of column names at i (ASC/DESC allowed); i ends after the ")".
QStringList columnList(const QList<SqlToken> &t, int &i, SqlTranslator &tr);

} // namespace ddl
} // namespace emu
