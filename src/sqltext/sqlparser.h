#pragma once

#include "sqltext/lexer.h"

#include <QList>
#include <QString>

namespace sqltext {

enum class StatementKind {
    Select,
    Insert,
    Update,
    Delete,
    Create,
    Drop,
    Alter,
    Call,
    Values,
    With,
    Label,
    Comment,
    Grant,
    Revoke,
    Set,
    Commit,
    Rollback,
    Other,
    Empty
};

struct TableReference {
    QString name;         // as written, quotes included
    QString schemaPrefix; // as written, including its separator "." or "/", empty when none
    QString correlation;  // empty when none
    QString text;         // as written: schemaPrefix + name
    int offset = 0;       // of text in SqlParser::text()
    int length = 0;
};

// Reads the first non-empty statement of a text (statements are separated by ";"); the rest of the text
// is still checked. After a failed parse, kind() and tables() hold what was read before the error.
class SqlParser {
public:
    bool parse(const QString &text);
    QString errorMessage() const { return m_error; }
    int errorOffset() const { return m_errorOffset; } // -1 without error
    StatementKind kind() const { return m_kind; }
    QList<TableReference> tables() const { return m_tables; }
    // Replaces the prefix of table reference index (an empty prefix unqualifies it); text() and tables()
    // follow the change.
    void setSchemaPrefix(int index, const QString &prefix);
    QString text() const { return m_text; }

private:
    void fail(const QString &message, int offset);
    void failAt(const QList<Token> &tokens, int index);

    QString m_text;
    QString m_error;
    int m_errorOffset = -1;
    StatementKind m_kind = StatementKind::Empty;
    QList<TableReference> m_tables;
};

} // namespace sqltext
