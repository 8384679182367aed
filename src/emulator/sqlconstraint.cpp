// Constraints of CREATE TABLE: table constraints and the ones a column definition carries.
#include "emulator/job.h"
#include "emulator/sqlddlsupport.h"
#include "emulator/sqlengine.h"
#include "emulator/sqltranslator.h"

namespace emu {

using ddl::columnList;
using ddl::skipGroup;

bool SqlEngine::isTableConstraint(const QList<SqlToken> &t, int i)
{
    return t[i].is("CONSTRAINT") || (t[i].is("PRIMARY") && t[i + 1].is("KEY")) || (t[i].is("UNIQUE") && t[i + 1].isOp("("))
        || (t[i].is("FOREIGN") && t[i + 1].is("KEY")) || (t[i].is("CHECK") && t[i + 1].isOp("("));
}

int SqlEngine::readTableConstraint(SqlTranslator &tr, const QList<SqlToken> &t, int i, FileSpec &spec)
{
    if (t[i].is("CONSTRAINT"))
        i += 2;
    if (t[i].is("PRIMARY") && t[i + 1].is("KEY")) {
        i += 2;
        const QStringList cols = columnList(t, i, tr);
        spec.uniqueConstraints << cols;
        for (FieldDef &f : spec.fields) {
            if (cols.contains(f.name))
                f.nullable = false;
        }
    } else if (t[i].is("UNIQUE") && t[i + 1].isOp("(")) {
        ++i;
        spec.uniqueConstraints << columnList(t, i, tr);
    } else if (t[i].is("FOREIGN") || t[i].is("CHECK")) {
        // Referential and check constraints are not enforced here.
        while (t[i].kind != SqlToken::End && !t[i].isOp(",") && !(t[i].isOp(")") && t[i + 1].kind == SqlToken::End)) {
            if (t[i].isOp("("))
                i = skipGroup(t, i);
            else
                ++i;
        }
    } else {
        tr.syntaxError(i);
    }
    return i;
}

int SqlEngine::readColumnConstraint(SqlTranslator &tr, const QList<SqlToken> &t, int i, FieldDef &f, FileSpec &spec)
{
    Q_UNUSED(tr);
    if (t[i].is("CONSTRAINT") && t[i + 1].isName())
        return i + 2;
    if (t[i].is("PRIMARY") && t[i + 1].is("KEY")) {
        f.nullable = false;
        spec.uniqueConstraints << QStringList{f.name};
        return i + 2;
    }
    if (t[i].is("UNIQUE")) {
        spec.uniqueConstraints << QStringList{f.name};
        return i + 1;
    }
    return -1;
}

} // namespace emu
