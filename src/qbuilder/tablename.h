#pragma once

#include <QString>
#include <optional>

namespace qb {

struct TableName {
    QString library;
    QString file;
};

// The name of a box: library, the naming's separator ("." or "/"), file; each part
// delimited when the file holds the separator, the library a ".", or either part is not an
// ordinary upper-case name.
QString QualifyTable(const QString &file, const QString &library, bool sqlNaming);

// Library and file back from a box name of either naming: delimited parts as they stand
// (doubled quotes undone), others split at the first "." or "/" and upper-cased. Nothing
// when the text is not such a name, so a name out of a file never reaches SQL unchecked.
std::optional<TableName> SplitTableName(const QString &name);

} // namespace qb
