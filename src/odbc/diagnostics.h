#pragma once

#include "db/databaseerror.h"

#include <QString>
#include <sql.h>

namespace odbc {

// The host's message id at the start of a driver text, after the bracketed prefixes
// ("[IBM][System i Access ODBC Driver][DB2 for i5/OS]SQL0204 - ...") and an optional
// "Column n: "; empty when the text names none.
QString messageIdOf(const QString &text);

// The text without its leading bracketed prefixes.
QString withoutPrefixes(const QString &text);

// The error of a failed call on `handle`, from all its diagnostic records: their texts,
// the SQLSTATE and native code of the first record that is no warning (else the first),
// the message id of the first record that names one. `secret`, when not empty, never
// appears in the text. `what` stands in when the driver left no record.
db::DatabaseError diagnosticError(SQLSMALLINT handleType, SQLHANDLE handle, const QString &what,
                                  const QString &secret = {});

} // namespace odbc
