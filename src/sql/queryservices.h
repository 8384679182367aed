#pragma once

#include "db/gridformats.h"
#include "host/aliasfile.h"

#include <QFont>

class QWidget;
class QsciScintilla;

namespace db {
class Connection;
}
namespace host {
class CommandRunner;
class StatementHistory;
} // namespace host
namespace ui {
class Settings;
}

namespace sql {

// The alias table's records in table order and the index of its current one (-1: none).
struct AliasTable {
    QList<host::AliasRecord> records;
    int current = -1;
};

// What query windows need of the main window besides the general services.
class QueryServices {
public:
    virtual ~QueryServices() = default;
    virtual db::Connection &sqlConnection() = 0;
    // The command runner of the same connection, in the configured naming.
    virtual host::CommandRunner &commandRunner() = 0;
    virtual host::StatementHistory &statementHistory() = 0;
    virtual bool sqlNaming() const = 0;
    // The configuration (the export defaults among it).
    virtual ui::Settings &settings() = 0;
    virtual db::GridFormatSettings gridFormatSettings() const = 0;
    virtual QFont gridFont() const = 0;
    // The number shown in the caption of the next query window.
    virtual int queryCount() const = 0;
    // A query window is being destroyed.
    virtual void queryWindowDestroyed() = 0;
    // The print dialog, then the editor's whole text printed under the title; false when
    // the user cancelled.
    virtual bool printEditor(QWidget *parent, QsciScintilla *editor, const QString &title) = 0;
    // Help on a context number (the window's help is 9002).
    virtual void showHelp(int context) = 0;
    virtual AliasTable aliasTable() const = 0;
};

} // namespace sql
