#pragma once

#include <QString>

namespace cli {

// A command line the program cannot act on: exit 2, with the usage text.
struct UsageError {
    QString message;
};

// Input refused before anything reaches the host: exit 1.
struct InputError {
    QString message;
};

} // namespace cli
