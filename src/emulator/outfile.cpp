/*
 * Builds rows of a model outfile by field name and writes them into a catalog member. OutfileRows
 * keeps a reference to the model, maps each field name to its column position and adds one value
 * list per newRow, so set only ever fills the row begun last; the model must outlive it.
 * writeOutfile resolves the OUTFILE and OUTMBR parameters, creates the file from the model or
 * checks an existing one against it, finds or adds the member, empties it on *REPLACE, then
 * inserts each row through one prepared statement with values bound in model order.
 */
#include "emulator/outfile.h"

#include "emulator/catalog.h"
#include "emulator/hosterror.h"
#include "emulator/job.h"
#include "emulator/sqlite.h"
#include "emulator/sqllexer.h"

namespace emu {

// If the model repeats a field name, the later position replaces the earlier one in the index.
OutfileRows::OutfileRows(const OutfileModel &model) : m_model(model)
{
    for (int i = 0; i < model.fields.size(); ++i)
        m_index.insert(model.fields[i].name, i);
}

void OutfileRows::newRow()
{
    // A new row holds one invalid QVariant per field; storedValue later turns these into blank
    // text or zero, which is how unset fields stay empty.
    m_rows.append(QList<QVariant>(m_model.fields.size()));
}

void OutfileRows::set(const QString &field, const QVariant &value)
{
    const auto it = m_index.constFind(field);
    Q_ASSERT_X(it != m_index.constEnd(), "OutfileRows::set", qPrintable(field + QStringLiteral(" not in model")));
    Q_ASSERT_X(!m_rows.isEmpty(), "OutfileRows::set", "no row begun");
    // When asserts are compiled out, an unknown field or a set before any newRow is silently
    // ignored.
    if (it != m_index.constEnd() && !m_rows.isEmpty())
        m_rows.last()[it.value()] = value;
}

namespace {

// Layouts match when every field agrees in order on name, SQL type, length and scale; nullability,
// defaults and CCSID are not compared.
bool sameLayout(const QList<FieldDef> &a, const QList<FieldDef> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || a[i].sqlType != b[i].sqlType || a[i].length != b[i].length
            || a[i].scale != b[i].scale)
            return false;
    }
    return true;
}

// The value as the member table takes it: text cut to the field for character fields
// (the host's outfile writer never fails on a long text), zero for a missing number.
QVariant storedValue(const FieldDef &f, const QVariant &v)
{
    // For a 10-character field, "ABCDEFGHIJKL" is stored as "ABCDEFGHIJ", and an unset value as an
    // empty string.
    if (f.isCharacter())
        return v.isValid() ? v.toString().left(f.length) : QString();
    // A numeric field given an unset value or all-blank text such as "  " gets 0; any other value
    // passes through unchanged.
    if (!v.isValid() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()))
        return QVariant::fromValue<qint64>(0);
    return v;
}

} // namespace

void writeOutfile(ClContext &c, const QString &outfileParam, const QList<ClValue> &outmbr, const OutfileModel &model,
                  const QList<QList<QVariant>> &rows)
{
    Catalog &cat = c.job.catalog();
    // *LIBL finds an existing outfile or means the current library, as for other objects.
    const ObjectRef out = objectRef(c, outfileParam, QStringLiteral("OUTFILE"), true);
    if (!cat.libraryExists(out.library))
        throwCl(QStringLiteral("CPF3064"), {out.library, out.name});

    // Element 0 of OUTMBR is the member and element 1 the option; value() turns a missing element
    // into an empty text, so both defaults apply.
    const QString memberWord = outmbr.value(0).text.isEmpty() ? QStringLiteral("*FIRST") : outmbr.value(0).text;
    const QString option = outmbr.value(1).text.isEmpty() ? QStringLiteral("*REPLACE") : outmbr.value(1).text;
    if (option != u"*REPLACE" && option != u"*ADD")
        throwCl(QStringLiteral("CPF0006"), {},
                {clMessage(QStringLiteral("CPD0084"), {option, QStringLiteral("OUTMBR")})});
    // *FIRST leaves namedMember empty, meaning whichever member the file lists first.
    const QString namedMember = memberWord == u"*FIRST" ? QString() : checkedName(memberWord, QStringLiteral("OUTMBR"));

    std::optional<FileInfo> file = cat.file(out.library, out.name);
    if (!file) {
        FileSpec newFile;
        newFile.library = out.library;
        newFile.name = out.name;
        newFile.kind = FileKind::Physical;
        newFile.format = model.format;
        newFile.fields = model.fields;
        newFile.text = QStringLiteral("Output file for ") + c.cmd.commandName;
        // The first member is the one OUTMBR names, else one named like the file.
        newFile.addMember = namedMember.isEmpty() || namedMember == out.name;
        cat.createFile(newFile);
        if (!newFile.addMember)
            cat.addMember(out.library, out.name, namedMember, QString(), QString());
    } else {
        // An existing outfile must be a physical file with the model's record format.
        if (file->kind != FileKind::Physical && file->kind != FileKind::SqlTable && file->kind != FileKind::Source)
            throwCl(QStringLiteral("CPF3063"), {out.name, out.library});
        // Both the record format name and the field layout must match the model.
        if (file->format != model.format || !sameLayout(cat.fields(out.library, out.name), model.fields))
            throwCl(QStringLiteral("CPF3061"), {out.name, out.library, model.format});
    }

    const QList<MemberInfo> members = cat.members(out.library, out.name);
    QString memberName = namedMember;
    if (memberName.isEmpty())
        memberName = members.isEmpty() ? out.name : members.first().name;
    std::optional<MemberInfo> member = cat.member(out.library, out.name, memberName);
    if (!member) {
        cat.addMember(out.library, out.name, memberName, QString(), QString());
        // Read back after adding so that member->table names the new member's table.
        member = cat.member(out.library, out.name, memberName);
    } else if (option == u"*REPLACE") {
        // *ADD keeps existing rows; a member just added is already empty, so it is not cleared.
        execSql(c.job.db(), QStringLiteral("DELETE FROM %1").arg(member->table));
    }

    QStringList columns, marks;
    for (const FieldDef &f : model.fields) {
        columns << quoteIdent(f.name);
        marks << QStringLiteral("?");
    }
    // One quoted column and one placeholder per model field, so binding positions follow the
    // model's field order.
    Stmt insert(
        c.job.db(),
        QStringLiteral("INSERT INTO %1(%2) VALUES (%3)").arg(member->table, columns.join(u','), marks.join(u',')));
    for (const QList<QVariant> &row : rows) {
        insert.reset();
        for (int i = 0; i < model.fields.size(); ++i)
            insert.bind(i + 1, storedValue(model.fields[i], row.value(i)));
        insert.step();
    }
    cat.touchMember(out.library, out.name, memberName);
}

} // namespace emu
