#pragma once

#include "db/hostfailure.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace host {

class CommandRunner;

// What the upload refuses on its own (a bad name, a line too long, a file that is not a
// source file) or a row the host refused; messageId() is then the host's.
class UploadError : public db::HostFailure {
public:
    explicit UploadError(const QString &text, const QString &messageId = {}) : HostFailure(text, messageId) {}
};

// Writes text lines into a member of a source physical file, replacing its lines; the member
// is added when missing. It works through the alias MEMBER in QTEMP on the runner's
// connection, one parameterised INSERT per line (sequence 1, 2, ..., one source date, text).
//
// run() returns normally on success and throws db::HostFailure otherwise: UploadError for
// what is refused before any change or for a refused row, db::DatabaseError for a failing
// host step, CommandRunner's WorkMemberBusy while another upload or source read holds the
// alias. The text says what went wrong and, for a line, which one. Names are checked before
// any command; line lengths and the file's record layout before the member is emptied; when
// a row is refused afterwards the member's previous lines are written back.
class SourceUpload {
public:
    using Progress = std::function<void(qsizetype done, qsizetype total)>;

    explicit SourceUpload(CommandRunner &runner) : m_runner(runner) {}

    // The source date of every row; today (taken once per run) unless set.
    void setSourceDate(const QDate &date) { m_date = date; }
    // Called with (0, total) before the first row and after each row.
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // What the upload sends: names upper-cased, an empty source type as *NONE.
    struct Target {
        QString library, file, member, sourceType;
    };
    // Throws UploadError naming the field that is not a valid IBM i name; run() checks first.
    static Target checkedTarget(const QString &library, const QString &file, const QString &member,
                                const QString &sourceType);

    // Names in any letter case; an empty source type means *NONE.
    void run(const QString &library, const QString &file, const QString &member, const QString &sourceType,
             const QStringList &lines);

    // YYMMDD as a number: 14 March 2005 gives 50314.
    static int sourceDateNumber(const QDate &date);

private:
    void upload(const Target &target, const QStringList &lines);
    void addMember(const Target &target);
    void insertRows(const QStringList &lines, const QList<QList<QVariant>> &previous);
    QString sql(const QString &text) const;

    CommandRunner &m_runner;
    QDate m_date;
    Progress m_progress;
};

} // namespace host
