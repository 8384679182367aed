#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class QWidget;

namespace db {
class Connection;
}
namespace host {
class CommandRunner;
}
namespace ui {
class MainServices;
}

// The library registration dialog: an alias, a library, and on request the host's library
// list to pick from. Created once and reused.
class TFConnect : public QDialog {
    Q_OBJECT

public:
    TFConnect(ui::MainServices &services, host::CommandRunner &runner, db::Connection &sql, QWidget *parent = nullptr);

    // Shows the dialog modally with these values; true when saved. The values are trimmed.
    bool run(const QString &caption, QString &alias, QString &library);

    QString listQueryText() const { return m_listQuery; }
    bool listShown() const;
    // Fills the library list from the host (the "..." button).
    void showLibraryList();

private:
    void save();

    ui::MainServices &m_services;
    host::CommandRunner &m_runner;
    db::Connection &m_sql;
    QString m_listQuery;
    QLineEdit *m_alias;
    QLineEdit *m_library;
    QToolButton *m_listButton;
    QWidget *m_listPanel;
    QListWidget *m_list;
    QPushButton *m_save;
    QPushButton *m_cancel;
};
