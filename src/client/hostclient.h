#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <exception>

namespace client {

// One message the host returned for a failed request.
struct HostMessage {
    QString id;   // seven characters, e.g. CPF2105; empty for client-side failures
    QString text; // first-level text
    QString line() const { return id.isEmpty() ? text : id + QStringLiteral(" - ") + text; }
};

// Result codes of the client interface (0 is success).
enum ResultCode : unsigned {
    Ok = 0,
    ErrSystemNotFound = 6001,  // the named system is not configured
    ErrNoDefaultSystem = 6002, // no default system is configured
    ErrCommandFailed = 6003,   // a CL command ended with an escape message
    ErrLibraryNotFound = 6004, // catalogue request for a library that does not exist
    ErrHostUnavailable = 6005, // the host could not be reached or its store could not be read
};

class HostError : public std::exception {
public:
    HostError(unsigned code, QList<HostMessage> messages);
    unsigned code() const { return m_code; }
    const QList<HostMessage> &messages() const { return m_messages; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    unsigned m_code;
    QList<HostMessage> m_messages;
    QByteArray m_what;
};

// One catalogue row of a library's file: name 10, attribute letter, text 50, data/source letter.
struct CatalogRow {
    QString name;
    QChar attribute; // P physical, L logical, T SQL table, A alias, V view, D DDM, I SQL index ...
    QString text;
    QChar fileType;            // D data, S source
    QString fixedText() const; // the 62-character fixed row
};

struct ClientVersion {
    int version = 0;
    int release = 0;
    int modification = 0;
};

// What the program needs of a host client library. Every failure is a HostError.
class HostClient {
public:
    virtual ~HostClient() = default;
    virtual QStringList systemNames() const = 0;
    virtual QString defaultSystem() const = 0;
    virtual QString userId(const QString &system) const = 0; // at most 10 characters
    virtual std::pair<int, int> hostVersion(const QString &system) const = 0;
    // Runs one CL command in a job of its own.
    virtual void runCommand(const QString &system, const QString &command) = 0;
    virtual QList<CatalogRow> listFiles(const QString &system, const QString &library) const = 0;
    virtual ClientVersion clientVersion() const = 0;
    virtual QString fixLevel() const = 0;
};

} // namespace client
