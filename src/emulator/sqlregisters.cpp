/*
 * Turns the job's extra special registers (client information, PATH, SQLID) into quoted SQL
 * literals during translation, and applies CALL WLM_SET_CLIENT_INFO to the job's client registers.
 * specialRegister looks at the tokens at a position and returns how many of them it consumed, so
 * the translator can put the literal in their place. setClientInfo reads string, NULL and
 * parameter arguments and writes them to the registers only when the statement is being run, not
 * just prepared. Both functions read and write register values through Job.
 */
#include "emulator/sqlregisters.h"

#include "emulator/hosterror.h"
#include "emulator/job.h"
#include "emulator/sqltranslator.h"

#include <optional>

namespace emu {

namespace {

bool isClientRegister(const QString &name)
{
    for (const char *r : clientInfoRegisters)
        if (name == QLatin1String(r))
            return true;
    return false;
}

// The SQL path as IBM i starts it: the system schemas and the user's under SQL naming,
// the library list under system naming.
QString pathValue(const Job &job)
{
    // Under system naming the path is the literal *LIBL, not a list of schemas.
    if (job.systemNaming())
        return QStringLiteral("*LIBL");
    QStringList parts;
    // Each schema is wrapped in double quotes, so for user BOB the value is
    // "QSYS","QSYS2","SYSPROC","SYSIBMADM","BOB".
    for (const QString &s : {QStringLiteral("QSYS"), QStringLiteral("QSYS2"), QStringLiteral("SYSPROC"),
                             QStringLiteral("SYSIBMADM"), job.userId()})
        parts << u'"' + s + u'"';
    return parts.join(u',');
}

// A name part of "CURRENT x" or "CURRENT_x" that is a register here.
std::optional<QString> registerValue(const Job &job, const QString &what)
{
    // mid(7) strips the CLIENT_ prefix, so CLIENT_APPLNAME looks up the APPLNAME register.
    if (what.startsWith(QLatin1String("CLIENT_")) && isClientRegister(what.mid(7)))
        return job.clientRegister(what.mid(7));
    if (what == u"PATH")
        return pathValue(job);
    if (what == u"SQLID")
        return job.currentSchema();
    return std::nullopt;
}

} // namespace

int specialRegister(const Job &job, const QList<SqlToken> &t, int i, QString &sql)
{
    // A name after "." is a qualified column, not a register.
    if (i > 0 && t[i - 1].isOp("."))
        return 0; // a column of that name
    const SqlToken &w = t[i];
    const SqlToken &next = t[i + 1];
    // A following "(" or "." means a function call or a qualifier, so the word is left alone.
    if (next.isOp("(") || next.isOp("."))
        return 0;
    std::optional<QString> value;
    int used = 0;
    if (w.is("CURRENT") && next.kind == SqlToken::Ident) {
        if (next.is("FUNCTION") && t[i + 2].is("PATH")) {
            value = pathValue(job);
            used = 3;
        } else if ((value = registerValue(job, next.text))) {
            used = 2;
        }
    } else if (w.kind == SqlToken::Ident && w.text.startsWith(QLatin1String("CURRENT_"))) {
        // CURRENT_PATH maps to PATH; names this file does not handle, such as CURRENT_DATE, give
        // nullopt, so 0 is returned and other code handles them.
        value = registerValue(job, w.text.mid(8));
        used = 1;
    } else if (w.is("CLIENT") && next.kind == SqlToken::Ident && isClientRegister(next.text)) {
        value = job.clientRegister(next.text); // CLIENT APPLNAME, as IBM also spells it
        used = 2;
    }
    if (!value)
        return 0;
    sql = quoteString(*value);
    return used;
}

void setClientInfo(Job &job, SqlTranslator &tr, const QList<SqlToken> &t, int i, const db::Params &params,
                   bool prepareOnly)
{
    if (!t[i].isOp("("))
        tr.syntaxError(i);
    QList<QVariant> values;
    int positional = 0;
    // Each pass reads one argument and then one separator, which is why i moves by 2.
    for (++i;; i += 2) {
        const SqlToken &a = t[i];
        if (a.kind == SqlToken::String) {
            values << a.text;
        } else if (a.is("NULL")) {
            values << QVariant();
        } else if (a.kind == SqlToken::Param && a.text == u"?") {
            // A missing positional value comes back as a null QVariant, which leaves that register
            // unchanged.
            values << params.positional().value(positional++);
        } else if (a.kind == SqlToken::Param) {
            QVariant v;
            // A named parameter matches with or without its leading marker, ignoring case; the
            // last match wins, and no match gives a null value.
            for (const auto &[key, value] : params.named())
                if (key.compare(a.text.mid(1), Qt::CaseInsensitive) == 0 || key.compare(a.text, Qt::CaseInsensitive) == 0)
                    v = value;
            values << v;
        } else {
            tr.syntaxError(i);
        }
        if (t[i + 1].isOp(")"))
            break;
        if (!t[i + 1].isOp(","))
            tr.syntaxError(i + 1);
    }
    // At the break, t[i] is the last argument and t[i + 1] is ")", so the statement must end at
    // t[i + 2].
    if (t[i + 2].kind != SqlToken::End)
        tr.syntaxError(i + 2);
    // Exactly one argument per register is required; four or six arguments fail with SQL0440 even
    // in prepare-only mode.
    if (values.size() != qsizetype(std::size(clientInfoRegisters)))
        throw sqlError(QStringLiteral("SQL0440"), {QStringLiteral("WLM_SET_CLIENT_INFO"), QStringLiteral("SYSPROC")});
    if (prepareOnly)
        return;
    // Longer values are cut to the registers' 255 characters, as the procedure does.
    for (qsizetype n = 0; n < values.size(); ++n)
        if (!values[n].isNull())
            job.setClientRegister(QLatin1String(clientInfoRegisters[n]), values[n].toString().left(255));
}

} // namespace emu
