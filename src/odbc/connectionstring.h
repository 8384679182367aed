#pragma once

#include <QMap>
#include <QString>

namespace odbc {

// Builds the SQLDriverConnect string from a connection's params: "DSN" (else "Database")
// or "Driver", the IBM i Access keywords the program sets, then the user ("UID", else
// "User_Name") and password ("PWD", else "Password").
// Values that the string syntax would misread are braced.
QString connectionString(const QMap<QString, QString> &params);

// The password the connection string carries; empty when none.
QString passwordOf(const QMap<QString, QString> &params);

// One keyword=value pair, the value braced (inner "}" doubled) when it holds ; { } = or
// blanks at either end.
QString keywordPair(const QString &keyword, const QString &value);

} // namespace odbc
