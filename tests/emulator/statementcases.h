#pragma once

// Shared fixtures of the host's SQL suites: tables of statement cases checked on the catalogue,
// and a host whose catalogue a suite reads through a job of its own.
#include "catalogpeek.h"
#include "emulator/job.h"
#include "testsupport.h"

#include <QStringList>
#include <memory>

namespace testsupport {

// The columns of a table of statement cases.
inline void statementCaseColumns()
{
    QTest::addColumn<QStringList>("statements"); // run in order; the last one gives the error
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("check"); // on the catalogue tables: 1 when right
}

// Runs the current row of a table of statement cases on a fresh host that `fixture` prepares:
// the last statement gives `error` (empty: none), then `check` reads 1 from the catalogue.
inline void runStatementCase(void (*fixture)(db::Connection &))
{
    QFETCH(QStringList, statements);
    QFETCH(QString, error);
    QFETCH(QString, check);
    DataDir dir;
    {
        auto c = connectEmbedded(dir.path());
        fixture(*c);
        for (qsizetype k = 0; k + 1 < statements.size(); ++k)
            c->executeDirect(statements[k]);
        QCOMPARE(errorId(*c, statements.last()), error);
    }
    QCOMPARE(catalogValue(dir.path(), check).toInt(), 1);
}

// An embedded host in a data directory of its own, with a second job on the demo system whose
// catalogue the suite reads directly.
struct HostWithJob {
    DataDir dir;
    std::unique_ptr<emu::EmuConnection> c;
    std::unique_ptr<emu::Job> job;

    void open()
    {
        c = connectEmbedded(dir.path());
        job = std::make_unique<emu::Job>(emu::HostStore::storePath(dir.path(), emu::HostStore::DemoSystem),
                                         emu::HostStore::DemoSystem, emu::HostStore::DefaultUser);
    }
};

} // namespace testsupport
