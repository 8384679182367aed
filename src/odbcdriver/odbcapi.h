#pragma once

// The ODBC entry points are declared here with default visibility, so that their
// definitions are exported while everything else in the library stays hidden.
#pragma GCC visibility push(default)
#include <sql.h>
#include <sqlext.h>
#pragma GCC visibility pop
