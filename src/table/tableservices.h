#pragma once

#include "db/gridformats.h"

#include <QFont>

#include <QChar>
#include <QString>

namespace db {
class Connection;
}
namespace host {
class CommandRunner;
struct FieldRecord;
} // namespace host
namespace ui {
class Settings;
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
    // The configuration (the code generation options among it).
    virtual ui::Settings &settings() = 0;
    // Help on a context number (the window's help is 9001).
    virtual void showHelp(int context) = 0;
    // The command runner of the command connection, in the configured naming.
    virtual host::CommandRunner &commandRunner() = 0;
    // Opens a file's table window (or brings forward the one open on it).
    virtual void openTable(const QString &file, const QString &library, QChar kind, QChar attribute,
                           const QString &description) = 0;
    // Opens one member of a file in a table window of its own, showing its data.
    virtual void openMember(const QString &file, const QString &library, const QString &member) = 0;
    // A table designer of its own, registered, holding a copy of the fields.
    virtual void openDesigner(const QList<host::FieldRecord> &fields, const QString &library) = 0;
};

} // namespace table
