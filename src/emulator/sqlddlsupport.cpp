#include "emulator/sqlddlsupport.h"

#include "emulator/sqltranslator.h"

namespace emu::ddl {

int skipGroup(const QList<SqlToken> &t, int i)
{
    int depth = 0;
    for (; t[i].kind != SqlToken::End; ++i) {
        if (t[i].isOp("("))
            ++depth;
        else if (t[i].isOp(")") && --depth == 0)
            return i + 1;
    }
    return i;
}

int number(const SqlToken &t, SqlTranslator &tr, int i)
{
    bool ok = false;
    const int n = t.text.toInt(&ok);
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

} // namespace emu::ddl
