#pragma once

#include "sqltext/sqlparser.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace host {
class CommandRunner;
}

namespace sql {

inline const QString SelectOnlyMessage = QStringLiteral("This function is avalaible only for \"SELECT\" statements");

// Where a statement run on the host sends its result: an outfile member, or a printer file.
struct HostOutputTarget {
    bool print = false;
    QString file;
    QString library;
    QString member = QStringLiteral("*FIRST");
    QString option = QStringLiteral("*REPLACE"); // "*REPLACE" or "*ADD"
    QString printerFile;
    QString printerLibrary;
};

// A value of the target the host would not take, and what to do about it.
struct TargetProblem {
    enum Field { File, Library, Member, Option, PrinterFile, PrinterLibrary };
    Field field;
    QString text;
};

// Runs a SELECT on the host as a query management query whose result stays there: the
// statement becomes member EXCSQL of QTEMP/QSOURCE (source type SQL, 79 characters a
// record), CRTQMQRY makes QTEMP/EXCSQL of it and STRQMQRY writes an outfile member or,
// after an override of QPQXPRTF, a spooled file. A second run in one job replaces the
// member's lines and the query; the printer override stays in the job.
class HostOutput {
public:
    // The statement as the host query takes it.
    struct Statement {
        bool select = false;
        QString parserMessage; // the parser's error; the statement may still be a SELECT
        QString hostText;      // system naming, "--" comments removed
    };

    // Reads the first statement with the query window's parser. Only a SELECT is taken.
    static Statement prepare(const QString &text);
    // Each table reference qualified with "." gets "/" as its separator, where the parser
    // found it; literals and other mentions of the same text stay as written.
    static QString systemNamed(const sqltext::SqlParser &parser);
    // "--" comments (outside literals, quoted names and bracketed comments) removed up to
    // their line end: the records join into one line on the host, which a comment would end.
    static QString withoutLineComments(const QString &text);
    // Consecutive pieces of 79 characters (the last may be shorter). A line break inside a
    // piece becomes blanks of its length, so record boundaries do not move; a CR LF split
    // by a boundary stays as it is in both pieces.
    static QStringList sourcePieces(const QString &text);
    // The first field whose value would not reach CL as a name: system names, libraries
    // also *LIBL and *CURLIB, the member also *FIRST.
    static std::optional<TargetProblem> checkTarget(const HostOutputTarget &target);

    explicit HostOutput(host::CommandRunner &runner) : m_runner(runner) {}

    // The host steps for a prepared statement; the target is checked first. Throws
    // db::HostFailure at the first step that fails (an upload that fails included).
    void run(const QString &hostText, const HostOutputTarget &target);

private:
    host::CommandRunner &m_runner;
};

} // namespace sql
