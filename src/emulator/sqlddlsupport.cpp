/*
 * Token-walking helpers for DDL parsing, each reading a token list that ends with an End token and
 * reporting malformed input through the SqlTranslator's syntax errors; dependentsDeep instead
 * walks the Catalog's dependents of a file.
 */
#include "emulator/sqlddlsupport.h"

#include "emulator/catalog.h"
#include "emulator/sqltranslator.h"

#include <QSet>
#include <functional>

namespace emu::ddl {

int skipGroup(const QList<SqlToken> &t, int i)
{
    // Nesting is counted so inner groups are skipped whole: for "( a ( b ) ) c" depth goes 1, 2,
    // 1, 0 and the index of c comes back.
    int depth = 0;
    for (; t[i].kind != SqlToken::End; ++i) {
        if (t[i].isOp("("))
            ++depth;
        else if (t[i].isOp(")") && --depth == 0)
            return i + 1;
    }
    // A group never closed runs to the End token, whose index is returned.
    return i;
}

int number(const SqlToken &t, SqlTranslator &tr, int i)
{
    bool ok = false;
    const int n = t.text.toInt(&ok);
    // A Number token that toInt rejects, such as 1.5 or one past int range, fails here, and so
    // does any other kind of token.
    if (t.kind != SqlToken::Number || !ok)
        tr.syntaxError(i);
    return n;
}

QStringList columnList(const QList<SqlToken> &t, int &i, SqlTranslator &tr)
{
    QStringList cols;
    if (!t[i].isOp("("))
        tr.syntaxError(i);
    ++i;
    while (true) {
        if (!t[i].isName())
            tr.syntaxError(i);
        cols << t[i].text;
        ++i;
        if (t[i].is("ASC") || t[i].is("DESC"))
            ++i;
        if (t[i].isOp(")"))
            break;
        if (!t[i].isOp(","))
            tr.syntaxError(i);
        ++i;
    }
    ++i;
    return cols;
}

int constraintName(const QList<SqlToken> &t, int i, QString &name)
{
    if (!t[i].isName())
        return -1;
    // For LIB.NAME or LIB/NAME only the part after the separator is kept; a separator with no name
    // after it leaves the first token as the whole name.
    if ((t[i + 1].isOp(".") || t[i + 1].isOp("/")) && t[i + 2].isName()) {
        name = t[i + 2].text;
        return i + 3;
    }
    name = t[i].text;
    return i + 1;
}

// Every view and logical file built over the file, directly or through another one; the
// deepest first, so each goes before what it is built over.
QList<Dependent> dependentsDeep(const Catalog &cat, const QString &library, const QString &file)
{
    QList<Dependent> out;
    // Seeded with the file itself so a dependent leading back to it is never visited; keys are
    // library/name.
    QSet<QString> seen{library + u'/' + file};
    std::function<void(const QString &, const QString &)> visit = [&](const QString &lib, const QString &name) {
        for (const Dependent &d : cat.dependents(lib, name)) {
            if (seen.contains(d.library + u'/' + d.name) || !cat.file(d.library, d.name))
                continue;
            seen.insert(d.library + u'/' + d.name);
            // Recursing before appending puts deeper dependents first; one the catalogue has no
            // file for is skipped together with whatever is built over it.
            visit(d.library, d.name);
            out << d;
        }
    };
    visit(library, file);
    return out;
}

} // namespace emu::ddl
