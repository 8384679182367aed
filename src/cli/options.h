#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace cli {

// What one run of orvesta-sql does; a command line picks exactly one.
enum class Mode {
    Run,
    Fill,
    GenerateDdl,
    GenerateDds,
    GenerateCobol,
    Upload,
    Describe,
    Report,
    Export,
    HostOutput,
    HostPrint,
    About,
    AddQueryDefinition,
    QueryDefinitions,
    Model,
    Clone
};

struct QualifiedName {
    QString library;
    QString file;
};

// "LIB/FILE" or "LIB.FILE" in any letter case, upper-cased; nullopt unless both parts are
// valid IBM i object names, so the result may go into CL commands and SQL as it is.
std::optional<QualifiedName> parseQualifiedName(const QString &text);
// What to say of a text parseQualifiedName refuses.
QString invalidQualifiedName(const QString &text);

// How rows go to standard output (--format).
enum class RowFormat { Table, Csv, Json };

struct Options {
    Mode mode = Mode::Run;
    bool help = false;
    QString dataDir;
    QString system;
    bool systemNaming = false;
    RowFormat format = RowFormat::Table;
    bool formatGiven = false; // --format on the command line
    QString encoding;       // of a statement file or standard input; empty: UTF-8
    QStringList statements; // from each -c, in order
    QString scriptFile;     // empty or "-": standard input; the text file of --upload
    QualifiedName target;   // of --fill and --generate; of --upload as typed, the upload checks it;
                            // the outfile of --host-output, the printer file of --host-print; of
                            // --add-qrydfn; of --qrydfn (file empty: list the library's definitions)
    QString member;         // --upload; --host-output (*FIRST unless given)
    bool add = false;       // --host-output: add to the member rather than replace its rows
    QString sourceType;     // --upload, as typed
    qint64 rows = 0;        // --fill
    QStringList describe;   // --describe: the tabs, in order
    QList<QualifiedName> targets; // --describe: one file for all, or one for each
    bool comments = false;
    bool commentsEmpty = false;
    bool ile = false;
    bool labels = false;
    QString reportFile;     // --report-pdf: the PDF written
    QString title;          // --report-pdf and --export: the title line
    int maxRows = 0;        // --report-pdf: most rows printed, 0 = all
    bool portrait = false;  // --report-pdf: landscape unless asked
    QString exportFormat;   // --export: html, xls, xlsx, doc, text, csv, tab, rtf, dif or sylk
    QString outputFile;     // --export: the file written
    int xlsVersion = -1;    // --export xls: 0 = 2.1 ... 3 = 5.0; -1: the configured one
    QString queryText;      // --add-qrydfn: the object text
    QString querySql;       // --add-qrydfn: the SQL it stands for
    QString modelFile;      // --model: the query builder's model file read
    QString saveFile;       // --model: where --save writes it back, empty for nowhere
    QualifiedName cloneTo;  // --clone: the new table; target is the file cloned
    QString via;            // --clone: sql or dds
};

struct ParsedOptions {
    Options options;
    QString error; // a usage error when not empty
};

// Parses the arguments after the program name. Every value is checked here, LIB/FILE
// names included, so nothing reaches the host from a command line in error.
ParsedOptions parseOptions(const QStringList &arguments);

// The usage lines of every mode and the list of options, both from the option table.
QString usageText();

} // namespace cli
