#pragma once

#include "db/hostfailure.h"
#include "host/fieldrecord.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace host {
class CommandRunner;
}

namespace table {

// What a creation refuses before anything reaches the host: a bad name, no fields.
class CreationRefused : public db::HostFailure {
public:
    explicit CreationRefused(const QString &text) : HostFailure(text, QString()) {}
};

// A new physical file from a field list, by an SQL script or by compiling DDS. Shared by the
// table designer and orvesta-sql; widget-free.
class TableCreation {
public:
    enum class Via { Sql, Dds };

    struct Request {
        QString library;
        QString table;
        QList<host::FieldRecord> fields;
        bool labels = false; // the SQL script labels the columns with the field texts
    };

    explicit TableCreation(host::CommandRunner &runner) : m_runner(runner) {}

    // What keeps the request from the host, empty when nothing does: the library, table and
    // field names must be IBM i system names (the script and the DDS write them undelimited),
    // and there must be fields.
    static QString problem(const Request &request);
    // The SQL script or the DDS source the creation runs or compiles.
    static QStringList source(const Request &request, Via via);

    // Throws CreationRefused (nothing sent) or the host's failure of the step that failed;
    // later steps then do not run.
    void create(const Request &request, Via via);

private:
    void createWithSql(const Request &request);
    void createViaDds(const Request &request);

    host::CommandRunner &m_runner;
};

} // namespace table
