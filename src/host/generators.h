#pragma once

#include "host/fieldrecord.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace host {

// One row of the field type table; rows are looked up by letter (first match) or position.
struct FieldType {
    QString name;
    int odbcCode;
    QChar letter;
    bool decimalsAllowed;
    int largestSize; // -1: no size
};

// The 15 rows of the field type table, position 1 first.
const QList<FieldType> &FieldTypes();

// The generators clear lines and fill them from the fields in their order; an empty field
// list leaves lines empty (no valid source has no fields).
// A field with an SQL name other than its system name (WHALIS) is written "name FOR COLUMN
// sysname" in DDL and gets ALIAS(name) in DDS; the copybook names every item by its system name.
// sqlTable, when it differs from file, names the table with FOR SYSTEM NAME file.
void GenerateDDL(const QList<FieldRecord> &fields, QStringList &lines, const QString &library, const QString &file,
                 bool labels, const QString &sqlTable = QString());
void GenerateDDS(const QList<FieldRecord> &fields, QStringList &lines, const QString &library, const QString &file,
                 bool comments, bool commentsEmpty);
void GenerateCopybook(const QList<FieldRecord> &fields, QStringList &lines, const QString &file, bool comments,
                      bool commentsEmpty, bool ileExtension);

QString TypeName(QChar letter);
QString DisplayTypeName(QChar letter, bool varying);
int StorageLength(QChar letter, int size);
QString ElapsedText(qint64 milliseconds);
// The text of a database constraint error code; text itself for any other code.
QString DatabaseErrorText(int code, const QString &text);
// Replaces list with the statements of a generated script: every CR LF pair removed, then
// split at each ";" outside quoted text and comments; text after the last ";" is dropped.
void SplitStatements(const QString &text, QStringList &list);

} // namespace host
