/*
 * Uploads text lines into a source member. It checks the names, adds the member, points the alias
 * MEMBER at it, and reads the member's layout and its present rows. It then checks line lengths
 * and the sequence range, deletes every row and inserts the lines one by one. run() holds the
 * runner's member-alias scope around upload() and always drops the alias afterwards, keeping the
 * first exception it met. The rows read before the DELETE let insertRows() write the member back
 * when a row is refused or when the work between rows throws. Every check that can refuse the
 * upload runs before the member is emptied.
 */
#include "host/sourceupload.h"

#include "db/databaseerror.h"
#include "host/commandrunner.h"
#include "sqltext/ibmnames.h"

#include <exception>

namespace host {

namespace {

// The one alias name every upload uses in TempLibrary; both upload() and run() drop it by this
// name.
const QString WorkMember = QStringLiteral("MEMBER");
// The source type sent to the add-member command when none is given; a typed "*none" in any letter
// case maps to it as well.
const QString NoSourceType = QStringLiteral("*NONE");

QString nameRule()
{
    return QStringLiteral("give 1 to 10 characters A-Z, 0-9, $ # @ _, starting with a letter, $, # or @");
}

// The name upper-cased, as the dialog's edits force capitals; refused before any command.
QString checkedName(const QString &value, const QString &field)
{
    // For example " qgpl " becomes "QGPL", while the error texts quote the value as typed.
    const QString name = value.trimmed().toUpper();
    if (name.isEmpty())
        throw UploadError(QStringLiteral("Give the %1 to upload into.").arg(field));
    if (!sqltext::isSystemName(name))
        throw UploadError(QStringLiteral("The %1 \"%2\" is not a valid IBM i name: %3.").arg(field, value, nameRule()));
    return name;
}

QString checkedSourceType(const QString &value)
{
    const QString type = value.trimmed().toUpper();
    // Tested before the name check, because the asterisk in *NONE falls outside the name rule.
    if (type.isEmpty() || type == NoSourceType)
        return NoSourceType;
    if (!sqltext::isSystemName(type))
        throw UploadError(QStringLiteral("The source type \"%1\" is not valid: %2, or leave it empty for none.")
                              .arg(value, nameRule()));
    return type;
}

// CHAR pads with blanks anyway; what counts against the field is the text before them.
QString withoutTrailingBlanks(const QString &line)
{
    qsizetype end = line.size();
    // Only spaces are stripped, so a line of blanks becomes empty and a trailing tab still counts.
    while (end > 0 && line.at(end - 1) == QLatin1Char(' '))
        --end;
    return line.left(end);
}

// The layout of IBM source physical files: sequence number, date, text.
bool isSourceLayout(const QList<db::ColumnInfo> &columns)
{
    // Exactly three columns in this order: decimal sequence, decimal date, character text. Any
    // other count is refused.
    return columns.size() == 3 && columns[0].isDecimal() && columns[1].isDecimal() && columns[2].isCharacter();
}

// The highest sequence number the field holds (9999 for the usual NUMERIC(6, 2)).
qint64 highestSequence(const db::ColumnInfo &column)
{
    // Only the integer digits count. For NUMERIC(6, 2) the loop runs from 2 to 5, four times,
    // giving 10000 and then 9999. When scale is not below length the result is 0.
    qint64 highest = 1;
    for (int digit = column.scale; digit < column.length; ++digit)
        highest *= 10;
    return highest - 1;
}

// DELETE reports "no row" as SQL code 100 on some connections; an empty member is no failure.
void deleteAllRows(CommandRunner &runner, const QString &statement)
{
    try {
        // Any other SQL code is rethrown, and exceptions that are not db::DatabaseError pass
        // through untouched.
        runner.RunStatement(statement);
    } catch (const db::DatabaseError &e) {
        if (e.sqlCode() != 100)
            throw;
    }
}

} // namespace

int SourceUpload::sourceDateNumber(const QDate &date)
{
    // The year keeps two digits and leading zeros vanish in the number: 31 December 1999 gives
    // 99*10000 + 12*100 + 31 = 991231.
    return date.year() % 100 * 10000 + date.month() * 100 + date.day();
}

QString SourceUpload::sql(const QString &text) const
{
    // Every statement text goes through the runner's ApplyNaming before it is run.
    return m_runner.ApplyNaming(text);
}

SourceUpload::Target SourceUpload::checkedTarget(const QString &library, const QString &file, const QString &member,
                                                 const QString &sourceType)
{
    return {checkedName(library, QStringLiteral("library")), checkedName(file, QStringLiteral("file")),
            checkedName(member, QStringLiteral("member")), checkedSourceType(sourceType)};
}

void SourceUpload::run(const QString &library, const QString &file, const QString &member,
                       const QString &sourceType, const QStringList &lines)
{
    // Invalid names throw here, before the alias scope is taken and before any command reaches the
    // host.
    const Target target = checkedTarget(library, file, member, sourceType);
    // Held until run() returns, so the alias drop below runs under it too.
    const CommandRunner::MemberAliasScope hold(m_runner);

    // The failure is kept rather than left to propagate, so the alias drop still runs.
    std::exception_ptr failure;
    try {
        upload(target, lines);
    } catch (...) {
        failure = std::current_exception();
    }
    // The alias goes whatever happened; its own error matters only after a good upload.
    try {
        m_runner.RunStatement(
            sql(Format(CommandTemplate::Drop, {QStringLiteral("ALIAS"), TempLibrary, WorkMember})));
    } catch (...) {
        // The first failure wins: an error from the drop surfaces only after an upload that
        // succeeded.
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
}

void SourceUpload::addMember(const Target &target)
{
    try {
        m_runner.RunHostCommand(
            Format(CommandTemplate::AddMember, {target.library, target.file, target.member, target.sourceType}));
    } catch (const db::HostFailure &e) {
        // Only "member exists" lets the upload go on. It comes as the diagnostic CPF5812
        // before the escape CPF7306, which a missing file ends with too.
        if (!e.text().contains(QLatin1String("CPF5812")))
            throw;
    }
}

void SourceUpload::upload(const Target &target, const QStringList &lines)
{
    const QString &library = target.library;
    const QString &file = target.file;
    const QString alias = sql(TempLibrary + u'.' + WorkMember);
    // Any db::HostFailure from this drop, including the case where no alias exists, is ignored;
    // the alias is created anew below.
    try {
        // Left over from an upload that could not end.
        m_runner.RunStatement(sql(Format(CommandTemplate::Drop, {QStringLiteral("ALIAS"), TempLibrary, WorkMember})));
    } catch (const db::HostFailure &) {
    }
    // The member has to exist before the alias can point at it; only "member exists" is tolerated.
    addMember(target);
    // The template passes through sql() before Format fills it, so the names filled in are not put
    // through the naming conversion.
    m_runner.RunStatement(Format(sql(TemplateText(CommandTemplate::CreateMemberAlias)),
                                 {TempLibrary, WorkMember, library, file, target.member}));

    // The layout and the present lines, before anything changes.
    QList<db::ColumnInfo> columns;
    QList<db::Row> previous;
    {
        // The cursor lives in its own block, so it is closed and destroyed before the DELETE runs.
        const std::unique_ptr<db::Cursor> cursor = m_runner.OpenQuery(QStringLiteral("SELECT * FROM ") + alias);
        columns = cursor->columns();
        while (!cursor->atEnd())
            previous += cursor->fetch(500);
        cursor->close();
    }
    const QString unchanged = QStringLiteral("Nothing was uploaded; the member keeps its lines.");
    // If the layout is refused, a member added above stays, but it is still empty.
    if (!isSourceLayout(columns))
        throw UploadError(QStringLiteral("%1/%2 is not a source file: its records need a sequence number, a date and "
                                         "a text field. %3")
                              .arg(library, file, unchanged));
    // Only the text before trailing blanks counts: with width 80, a line of 82 characters ending
    // in two blanks passes.
    const int width = columns[2].length;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qsizetype length = withoutTrailingBlanks(lines[i]).size();
        if (length > width)
            throw UploadError(QStringLiteral("Line %1 has %2 characters, but the text field of %3/%4 holds %5. %6")
                                  .arg(i + 1)
                                  .arg(length)
                                  .arg(library, file)
                                  .arg(width)
                                  .arg(unchanged));
    }
    // Sequence numbers are 1 to lines.size(), so with NUMERIC(6, 2) 9999 lines fit and 10000 are
    // refused.
    if (const qint64 highest = highestSequence(columns[0]); lines.size() > highest)
        throw UploadError(QStringLiteral("%1 lines do not fit: the sequence numbers of %2/%3 go up to %4. %5")
                              .arg(lines.size())
                              .arg(library, file)
                              .arg(highest)
                              .arg(unchanged));

    // From here on, a failure in insertRows() writes back the rows read above.
    deleteAllRows(m_runner, QStringLiteral("DELETE FROM ") + alias);
    insertRows(lines, previous);
}

void SourceUpload::insertRows(const QStringList &lines, const QList<QList<QVariant>> &previous)
{
    // Three parameters in column order: sequence, date, text.
    const QString insert = sql(QStringLiteral("INSERT INTO QTEMP.MEMBER VALUES (?, ?, ?)"));
    // Computed once, so every row carries the same date even when the run crosses midnight.
    const int date = sourceDateNumber(m_date.isValid() ? m_date : QDate::currentDate());
    const qsizetype total = lines.size();
    if (m_progress)
        m_progress(0, total);

    // Puts the member's lines back as they were; the reason when that fails too.
    auto restore = [&]() -> QString {
        try {
            deleteAllRows(m_runner, sql(QStringLiteral("DELETE FROM QTEMP.MEMBER")));
            for (const db::Row &row : previous)
                m_runner.RunStatement(insert, db::Params{row.value(0), row.value(1), row.value(2)});
            return {};
        } catch (const std::exception &e) {
            return db::failureText(e);
        }
    };

    for (qsizetype i = 0; i < total; ++i) {
        try {
            // The sequence is 1-based: the third line gets 3.
            m_runner.RunStatement(insert, db::Params{qlonglong(i + 1), date, withoutTrailingBlanks(lines[i])});
        } catch (const db::HostFailure &e) {
            // The member is restored before the error is raised, and the message says whether the
            // restore worked.
            const QString restoreFailure = restore();
            const QString outcome =
                restoreFailure.isEmpty()
                    ? QStringLiteral("Nothing was uploaded; the member keeps its lines.")
                    : QStringLiteral("The member's previous lines could not be written back: ") + restoreFailure;
            // The line number is 1-based, and the host's message id is carried over.
            throw UploadError(QStringLiteral("Line %1 was refused by the host: %2\n%3").arg(i + 1).arg(e.text(), outcome),
                              e.messageId());
        }
        try {
            // Progress and message handling run after each row; anything they throw also restores
            // the member before it is rethrown.
            if (m_progress)
                m_progress(i + 1, total);
            m_runner.processMessages();
        } catch (...) {
            // Whatever stopped the upload between rows, the member goes back as it was.
            restore();
            throw;
        }
    }
}

} // namespace host
