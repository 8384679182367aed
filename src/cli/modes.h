#pragma once

#include "cli/options.h"

#include <QCoreApplication>
#include <QTextStream>
#include <memory>

namespace cli {

// The modes of orvesta-sql. Each writes its results to out and reports failure by throwing
// db::HostFailure (a host error, or what the upload refuses), UsageError or InputError.

// Runs the statements of each -c, else of the script file or standard input, in one job.
void runStatements(const Options &options, QTextStream &out);
// True when a run of statements has none on the command line, no FILE and a terminal on
// standard input: it is then a session typed at the terminal.
bool wantsInteractiveSession(const Options &options, bool terminalInput);
// Reads statements and commands typed at the terminal until \q or Ctrl+D.
void runInteractive(const Options &options, QTextStream &out);
// Adds generated rows to a file, created when missing.
void fillFile(const Options &options, QTextStream &out);
// Adds a query definition to a library (test data: IBM i has no command that creates one).
void addQueryDefinition(const Options &options, QTextStream &out);
// Lists the query definitions of a library, or prints the SQL of one as the retrieval shows it.
void queryDefinitions(const Options &options, QTextStream &out);
// Prints the DDL, DDS or copybook of a file, from its field list.
void generateSource(const Options &options, QTextStream &out);
// Replaces the lines of a source member with those of a text file or standard input.
void uploadMember(const Options &options, QTextStream &out);
// Prints the rows each --describe tab receives for its file, in order, in one job.
void describeFiles(const Options &options, QTextStream &out);
// Prints the rows of the last statement as a ruled report into a PDF file.
void printReport(const Options &options, QTextStream &out);
// Writes the rows of the last statement into a file of one export format.
void exportRows(const Options &options, QTextStream &out);
// Runs one SELECT on the host into an outfile member (--host-output).
void sendToOutfile(const Options &options, QTextStream &out);
// Runs one SELECT on the host as a report through a printer file (--host-print).
void sendToPrinter(const Options &options, QTextStream &out);
// Prints the lines of the about box.
void printAbout(const Options &options, QTextStream &out);

// Prints the SQL the query builder generates from a model file, which --save writes back.
void printModelSql(const Options &options, QTextStream &out);

// Creates a table with the fields of a file, by SQL or DDS, as the table designer does.
void cloneTable(const Options &options, QTextStream &out);

// The application a report needs: Qt GUI, offscreen when there is no display.
std::unique_ptr<QCoreApplication> reportApplication(int &argc, char **argv);

} // namespace cli
