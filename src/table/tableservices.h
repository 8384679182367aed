#pragma once

#include "db/gridformats.h"

#include <QFont>

namespace db {
class Connection;
}

namespace table {

// What table windows need of the program besides the general services.
class TableServices {
public:
    virtual ~TableServices() = default;
    // The connection the table's rows are read and changed over (not the command one).
    virtual db::Connection &dataConnection() = 0;
    virtual db::GridFormatSettings gridFormatSettings() const = 0;
    virtual QFont gridFont() const = 0;
    virtual QFont editorFont() const = 0;
    // Help on a context number (the window's help is 9001).
    virtual void showHelp(int context) = 0;
};

} // namespace table
