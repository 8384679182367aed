#pragma once

#include "db/connection.h"
#include "emulator/sqllexer.h"

#include <QList>
#include <QString>

namespace emu {

class Job;
class SqlTranslator;

// The special registers of the job beyond date, time, schema and user: the client
// registers (CURRENT CLIENT_APPLNAME or CLIENT APPLNAME ...), CURRENT PATH and
// CURRENT SQLID. When tokens at i name one, sets `sql` to its value as an SQL literal and
// returns the number of tokens it takes; otherwise returns 0.
int specialRegister(const Job &job, const QList<SqlToken> &t, int i, QString &sql);

// The client registers SYSPROC.WLM_SET_CLIENT_INFO sets, in the order of its parameters.
inline constexpr const char *clientInfoRegisters[] = {"USERID", "WRKSTNNAME", "APPLNAME", "ACCTNG", "PROGRAMID"};

// CALL SYSPROC.WLM_SET_CLIENT_INFO(userid, wrkstnname, applname, acctstr, programid): the
// arguments start at token i (the '('). A null argument leaves its register as it is.
void setClientInfo(Job &job, SqlTranslator &tr, const QList<SqlToken> &t, int i, const db::Params &params,
                   bool prepareOnly);

} // namespace emu
