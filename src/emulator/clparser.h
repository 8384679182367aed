#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace emu {

// One element of a CL parameter value. A Word is an unquoted token (upper-cased, e.g.
// *ALL, QTEMP, LIB/FILE, 12); Quoted is the content of a '...' string with doubled quotes
// undone (case kept); List is a parenthesised group of elements (e.g. OUTMBR(*FIRST *ADD)
// written as SRCMBR((A B)) gives a List inside the value).
struct ClValue {
    enum Kind { Word, Quoted, List };
    Kind kind = Word;
    QString text;
    QList<ClValue> items;
};

// One parameter as written: KEYWORD(values...) or a positional value.
struct ClParam {
    QString keyword;   // upper case; empty for a positional parameter
    int position = -1; // 0-based index among positional parameters; -1 for keyword ones
    QList<ClValue> values;
};

struct ClCommand {
    QString label;   // "LBL:" prefix without the colon, upper case; usually empty
    QString library; // "QSYS/CRTLIB" -> QSYS; empty when unqualified
    QString name;    // upper case
    QList<ClParam> params;
};

// A failure with the host's message id (CPD.... diagnostics, CPF0006 escape etc.).
struct ClError {
    QString id;
    QString text;
};

// Thrown by parseCl and ClCommandDef::bind. `diagnostics` are the CPD messages, in order;
// `escape` is the escape message (CPF0006 "Errors occurred in command.").
struct ClFailure {
    QList<ClError> diagnostics;
    ClError escape;
};

// How deep parenthesised lists may nest in one command. No command takes lists nested
// nearly this deep; the cap keeps a hostile command string from exhausting the stack.
inline constexpr int MaxClListNesting = 32;

// Parses one command string with CL's own syntax. Throws ClFailure on syntax errors
// (unbalanced parentheses or quotes, lists nested past MaxClListNesting, bad keyword,
// empty command).
ClCommand parseCl(const QString &text);

// A parameter of a command definition.
struct ClParamDef {
    QString keyword;
    bool required = false;
    int maxElements = 1; // how many blank-separated elements the value may hold
    int maxLength = 0;   // longest element in characters; 0: no limit of its own
};

// The parameters a command accepts, in positional order. `maxPositional` counts how many
// of them may be given positionally (CL's PARM limit).
struct ClCommandDef {
    QString name;
    QList<ClParamDef> params;
    int maxPositional = 0;
};

// A command whose parameters are matched to its definition.
class ClBound {
public:
    bool has(const QString &keyword) const;
    // The value elements of the parameter, empty when not given.
    QList<ClValue> values(const QString &keyword) const;
    // First element's text ("" when absent); Quoted elements give their content.
    QString text(const QString &keyword, const QString &fallback = {}) const;
    QString commandName;
    QList<std::pair<QString, QList<ClValue>>> params; // in definition order, given ones only
};

// Matches positional and keyword parameters to the definition. Throws ClFailure with
// CPD0043 (keyword not valid), CPD0048 (a list where the parameter takes none: inside a
// single-value parameter, or nested inside a list element), CPD0071 (too many positional
// values), CPD0072 (required parameter missing), CPD0074 (too many elements, or an
// element longer than maxLength) ... and escape CPF0006.
ClBound bindCl(const ClCommand &command, const ClCommandDef &def);

// CPD0074 for a value longer than its parameter allows; like the host, the message shows
// only the value's first ten characters.
ClError valueTooLong(const QString &value, const QString &keyword, int maxLength);

// A qualified name "LIB/OBJ" split into {library, object}; library empty when unqualified.
std::pair<QString, QString> splitQualified(const QString &name);

// IBM i simple object name rules: 1-10 characters, first A-Z $ # @, others also 0-9 _ and
// '.'. Quoted names ("abc") are not accepted here.
bool isValidObjectName(const QString &name);

// A generic name "ABC*" (prefix then one trailing asterisk) or *ALL.
bool isGenericName(const QString &name);

} // namespace emu
