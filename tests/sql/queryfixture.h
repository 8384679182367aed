#pragma once

// A query window on the embedded host, with the main window's services stood in for.
#include "db/connection.h"
#include "emulator/hoststore.h"
#include "emulator/job.h"
#include "emulator/testdata.h"
#include "host/commandrunner.h"
#include "host/historystore.h"
#include "sql/queryform.h"
#include "sql/queryservices.h"
#include "support/scriptedprompter.h"
#include "testsupport.h"
#include "ui/mainservices.h"
#include "ui/mychildform.h"
#include "ui/settings.h"

#include <QCoreApplication>
#include <QPointer>

namespace testsupport {

// A job whose every statement fails, as after the host has gone.
class LostConnection : public db::Connection {
public:
    void open() override {}
    void close() override {}
    bool isOpen() const override { return true; }
    [[noreturn]] static void lost() { throw db::DatabaseError(QStringLiteral("Connection lost."), QStringLiteral("CPF9999")); }
    qint64 executeDirect(const QString &, const db::Params &) override { lost(); }
    void prepare(const QString &) override { lost(); }
    std::unique_ptr<db::Cursor> openCursor(const QString &, const db::Params &) override { lost(); }
};

// A job whose results break off after a number of rows.
class BreakingConnection : public db::Connection {
public:
    db::Connection *inner = nullptr;
    int failAfter = 0;
    void open() override {}
    void close() override {}
    bool isOpen() const override { return true; }
    qint64 executeDirect(const QString &s, const db::Params &p) override { return inner->executeDirect(s, p); }
    void prepare(const QString &s) override { inner->prepare(s); }
    std::unique_ptr<db::Cursor> openCursor(const QString &s, const db::Params &p) override;
};

// Results whose cursor fails once `failAfter` rows have been read, as when the host goes
// away in the middle of a long result.
class FailingCursor : public db::Cursor {
public:
    FailingCursor(std::unique_ptr<db::Cursor> inner, int failAfter) : m_inner(std::move(inner)), m_left(failAfter) {}
    const QList<db::ColumnInfo> &columns() const override { return m_inner->columns(); }
    QList<db::Row> fetch(int n) override
    {
        if (m_left <= 0)
            LostConnection::lost();
        QList<db::Row> rows = m_inner->fetch(std::min(n, m_left));
        m_left -= int(rows.size());
        return rows;
    }
    bool atEnd() const override { return m_inner->atEnd(); }
    void close() override { m_inner->close(); }

private:
    std::unique_ptr<db::Cursor> m_inner;
    int m_left;
};

inline std::unique_ptr<db::Cursor> BreakingConnection::openCursor(const QString &s, const db::Params &p)
{
    return std::make_unique<FailingCursor>(inner->openCursor(s, p), failAfter);
}

class QueryHost : public ui::WindowHost, public ui::MainServices, public sql::QueryServices {
public:
    DataDir dir;
    ui::ConfigFile config{dir.path() + QStringLiteral("/Orvesta.cfg")};
    ui::Settings configured{config};
    std::unique_ptr<db::Connection> connection;
    host::StatementHistory history;
    bool naming = true;
    bool connectionLost = false; // statements go to a job that fails them
    int failCursorsAfter = -1;   // >= 0: results fail after that many rows
    LostConnection lostConnection;
    BreakingConnection failing;
    std::unique_ptr<host::CommandRunner> runner; // on the first connection asked for
    int count = 0;
    int busy = 0; // BeginBusy calls not yet ended
    int busyCalls = 0;
    QStringList captions;
    QList<int> helpAsked;
    db::GridFormatSettings formats{QStringLiteral("#,###,##0"), QStringLiteral("#,###,##0.00"),
                                   QStringLiteral("dd/MM/yyyy"), QStringLiteral("hh:mm:ss"),
                                   QStringLiteral("dd/MM/yyyy hh:mm:ss"), true};

    sql::AliasTable aliases; // what the main window's alias table holds
    QStringList commands; // every CL command the runner sent

    QueryHost()
    {
        connection = testsupport::connect(dir.path());
        history.open(dir.path());
    }

    // A job in system naming (LIB/FILE) from now on.
    void useSystemNaming()
    {
        runner.reset();
        connection = testsupport::connect(dir.path(), true);
        naming = false;
    }

    // Adds generated rows to LIB/FILE (library and file made when missing).
    void fill(const QString &library, const QString &file, qint64 rows)
    {
        try {
            connection->executeDirect(QStringLiteral("CALL QSYS.QCMDEXC('CRTLIB %1', %2.00000)")
                                          .arg(library)
                                          .arg(7 + library.size(), 10, 10, QLatin1Char('0')));
        } catch (const db::DatabaseError &e) {
            QVERIFY2(e.messageId() == u"CPF2111", qPrintable(e.text())); // already there
        }
        const QString path = emu::HostStore::storePath(dir.path(), emu::HostStore::DemoSystem);
        emu::Job job(path, emu::HostStore::DemoSystem, emu::HostStore::DefaultUser);
        emu::fillTestFile(job, library, file, rows);
    }

    // A new window, registered as the main window does it.
    sql::TQueryForm *open()
    {
        ++count;
        auto *form = new sql::TQueryForm(*this, *this, *this);
        form->RegisterWindow(QString());
        form->resize(900, 600);
        form->show();
        return form;
    }

    // WindowHost
    void registerChild(ui::TMyChildForm *, const QString &caption) override { captions << caption; }
    void unregisterChild(ui::TMyChildForm *) override {}
    void showChild(ui::TMyChildForm *) override {}
    // MainServices
    // Lets pending events run, as the main window's does.
    void BeginBusy(BusyCursor) override
    {
        ++busy;
        ++busyCalls;
        QCoreApplication::processEvents();
    }
    void EndBusy() override { --busy; }
    QString ReadRegistryString(const QString &) const override { return {}; }
    void WriteRegistryString(const QString &, const QString &) override {}
    QString hostSystemName() const override { return QStringLiteral("DEMO400"); }
    // QueryServices
    db::Connection &sqlConnection() override
    {
        if (connectionLost)
            return lostConnection;
        if (failCursorsAfter >= 0) {
            failing.failAfter = failCursorsAfter;
            failing.inner = connection.get();
            return failing;
        }
        return *connection;
    }
    host::CommandRunner &commandRunner() override
    {
        if (!runner) {
            runner = std::make_unique<host::CommandRunner>(sqlConnection(), naming);
            runner->SetLogHook([this](const QString &command) { commands << command; });
            runner->SetProcessMessages([] { QCoreApplication::processEvents(); });
        }
        runner->SetSqlNaming(naming);
        return *runner;
    }
    host::StatementHistory &statementHistory() override { return history; }
    bool sqlNaming() const override { return naming; }
    ui::Settings &settings() override { return configured; }
    db::GridFormatSettings gridFormatSettings() const override { return formats; }
    QFont gridFont() const override { return QFont(); }
    int queryCount() const override { return count; }
    void queryWindowDestroyed() override { --count; }
    bool printEditor(QWidget *, QsciScintilla *, const QString &title) override
    {
        captions << QStringLiteral("printed:") + title;
        return true;
    }
    void showHelp(int context) override { helpAsked << context; }
    sql::AliasTable aliasTable() const override { return aliases; }
};

} // namespace testsupport
