// Query management commands: query objects from source and back, running them into a file
// or onto a printer, and the printer file override they print through.
#include "emulator/catalog.h"
#include "emulator/clsupport.h"
#include "emulator/emucursor.h"
#include "emulator/hosterror.h"
#include "emulator/job.h"
#include "emulator/spool.h"
#include "emulator/sqlengine.h"
#include "emulator/sqlite.h"
#include "emulator/sqllexer.h"
#include "sqltext/statements.h"

#include <QDate>
#include <QTime>

namespace emu {

namespace {

// Object type strings that key every catalog lookup of a query: findQuery, queryParam and crtqmqry
// pass them as the object type.
const QString QmQuery = QStringLiteral("*QMQRY");
const QString QueryDefinition = QStringLiteral("*QRYDFN");
// Also the fixed record width crtqmqry cuts and pads each record to, so query source written here
// reads back at the same positions.
const int QmRecordWidth = 79; // query source uses the first 79 characters of a record

// Query objects are kept with their SQL as the object's info.
std::optional<ObjectInfo> findQuery(Job &job, const QString &library, const QString &name, const QString &allow)
{
    Catalog &cat = job.catalog();
    // Any ALWQRYDFN value other than *ONLY looks for a *QMQRY first. *YES then falls back to a
    // *QRYDFN, and *ONLY looks only at the *QRYDFN. Any other value, *NO included, finds nothing
    // when no *QMQRY exists.
    if (allow != u"*ONLY") {
        if (auto q = cat.object(library, name, QmQuery))
            return q;
    }
    if (allow == u"*YES" || allow == u"*ONLY")
        return cat.object(library, name, QueryDefinition);
    return std::nullopt;
}

ObjectRef queryParam(ClContext &c)
{
    // With mustExist false, objectRef leaves an unqualified or *LIBL name in the current library.
    // The search below then replaces that with the first library-list entry holding either query
    // type.
    ObjectRef q = objectRef(c, c.cmd.text(QStringLiteral("QMQRY")), QStringLiteral("QMQRY"), false);
    const auto [lib, name] = splitQualified(c.cmd.text(QStringLiteral("QMQRY")));
    if (lib.isEmpty() || lib == u"*LIBL") {
        for (const QString &l : c.job.libraryList()) {
            // The first library in list order that holds either type wins, even when it holds only
            // a *QRYDFN. findQuery then decides whether that type is allowed, so no later library
            // is tried.
            if (c.job.catalog().object(l, q.name, QmQuery) || c.job.catalog().object(l, q.name, QueryDefinition)) {
                q.library = l;
                break;
            }
        }
    }
    Q_UNUSED(name);
    return q;
}

// The source member a command reads or writes: SRCFILE and SRCMBR (*QMQRY: the query's name).
struct SourceRef {
    FileInfo file;
    QString member;
};

SourceRef sourceParam(ClContext &c, const QString &defaultFile, const QString &queryName)
{
    // mustExist is true, so *LIBL searches the library list for an existing file of that name
    // before falling back to the current library.
    const ObjectRef f =
        objectRef(c, c.cmd.text(QStringLiteral("SRCFILE"), defaultFile), QStringLiteral("SRCFILE"), true);
    requireLibrary(c, f.library);
    const auto info = c.job.catalog().file(f.library, f.name);
    // A missing file and a file that is not a source file both fail with CPF9812.
    if (!info || info->kind != FileKind::Source)
        throwCl(QStringLiteral("CPF9812"), {f.name, f.library});
    QString member = c.cmd.text(QStringLiteral("SRCMBR"), QStringLiteral("*QMQRY"));
    // *QMQRY names the member after the query. Any other value must pass checkedName.
    member = member == u"*QMQRY" ? queryName : checkedName(member, QStringLiteral("SRCMBR"));
    return {*info, member};
}

// The last blank at or before `limit` that stands outside quoted text, or -1.
qsizetype breakBefore(const QString &line, qsizetype limit)
{
    qsizetype found = -1;
    // Holds the opening quote while inside quoted text, so the other quote character inside it is
    // plain text. A null QChar means outside quotes.
    QChar quote;
    // The test is i <= limit, so a blank exactly at limit counts. Example: "A 'B C' D" with limit
    // 6 returns 1, because the blank at 4 lies inside quotes.
    for (qsizetype i = 0; i <= limit && i < line.size(); ++i) {
        const QChar c = line[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u' ') {
            found = i;
        }
    }
    return found;
}

// Lines of at most `width` characters, broken at blanks where possible; a blank inside a literal
// or a delimited name is no place to break, as the line break would become part of it.
QStringList wrap(const QString &text, int width)
{
    QStringList out;
    for (QString line : text.split(u'\n')) {
        line.remove(u'\r');
        while (line.size() > width) {
            // Example at width 10 with "SELECT A, B FROM T" (18 characters): the blanks at 6 and 9
            // qualify and 11 is past the limit. The cut is 9, giving "SELECT A," and the rest
            // continues below.
            qsizetype cut = breakBefore(line, width);
            // -1 means no blank outside quotes, and 0 means only a leading blank. Both cut hard at
            // width.
            if (cut <= 0)
                cut = width;
            out << line.left(cut);
            // trimmed drops the blank the break used, and two blanks indent the continuation. In
            // the example, " B FROM T" becomes "  B FROM T", exactly 10 characters, so the loop
            // stops.
            line = line.mid(cut).trimmed().prepend(QStringLiteral("  "));
        }
        out << line;
    }
    return out;
}

void rtvqmqry(ClContext &c)
{
    const ObjectRef q = queryParam(c);
    // ALWQRYDFN defaults to *NO, so only *QMQRY objects are found unless it is given.
    const QString allow = c.cmd.text(QStringLiteral("ALWQRYDFN"), QStringLiteral("*NO"));
    requireLibrary(c, q.library);
    const auto query = findQuery(c.job, q.library, q.name, allow);
    if (!query)
        throwCl(QStringLiteral("CPF2105"),
                {q.name, q.library, allow == u"*NO" ? QStringLiteral("QMQRY") : QStringLiteral("QRYDFN")});
    const SourceRef src = sourceParam(c, QStringLiteral("*LIBL/QQMQRYSRC"), q.name);
    Catalog &cat = c.job.catalog();
    // The query's text becomes the new member's text. An existing member keeps its own text and
    // only loses its records below.
    if (!cat.member(src.file.library, src.file.name, src.member))
        cat.addMember(src.file.library, src.file.name, src.member, query->text, QStringLiteral("QMQRY"));
    // Clears the member whether it was just added or already existed, so retrieving again replaces
    // the old source rather than appending to it.
    cat.clearMember(src.file.library, src.file.name, src.member);
    QStringList lines;
    // Source from a query definition starts with two SQL comment lines ahead of the statement.
    if (query->type == QueryDefinition) {
        lines << QStringLiteral("-- Query converted from query definition %1/%2.").arg(q.library, q.name)
              << QStringLiteral("-- Not every query definition converts exactly: check the result.");
    }
    const auto fields = cat.fields(src.file.library, src.file.name);
    // When the file has at least three fields, the third one's length narrows the width but never
    // widens it past 79. Example: a 60-character third field gives width 60, and a 100-character
    // one gives 79.
    const int width = std::min(QmRecordWidth, fields.size() >= 3 ? fields[2].length : QmRecordWidth);
    lines += wrap(query->info, width);
    const auto member = cat.member(src.file.library, src.file.name, src.member);
    Stmt insert(c.job.db(),
                QStringLiteral("INSERT INTO %1(SRCSEQ, SRCDAT, SRCDTA) VALUES (?, ?, ?)").arg(member->table));
    // SRCDAT gets the job's date as a yyMMdd number. toInt drops a leading zero of the year,
    // leaving five digits.
    const int today = c.job.now().date().toString(QStringLiteral("yyMMdd")).toInt();
    int seq = 0;
    for (const QString &line : lines) {
        insert.reset();
        // Sequence numbers run 1, 2, 3 … over all lines, the two comment lines included, stored as
        // doubles.
        insert.bindAll(double(++seq), today, line);
        insert.step();
    }
    cat.touchMember(src.file.library, src.file.name, src.member);
}

void crtqmqry(ClContext &c)
{
    // mustExist is false, so an unqualified or *LIBL query name is created in the current library.
    const ObjectRef q = objectParam(c, QStringLiteral("QMQRY"), false);
    requireLibrary(c, q.library);
    const SourceRef src = sourceParam(c, QStringLiteral("*LIBL/QQMQRYSRC"), q.name);
    Catalog &cat = c.job.catalog();
    const auto member = cat.member(src.file.library, src.file.name, src.member);
    if (!member)
        throwCl(QStringLiteral("CPF9815"), {src.file.name, src.file.library, src.member});
    // Records are joined without separators: a statement may be cut anywhere between them.
    QString sql;
    // rowid breaks ties between equal sequence numbers, keeping insertion order.
    Stmt read(c.job.db(), QStringLiteral("SELECT SRCDTA FROM %1 ORDER BY SRCSEQ, rowid").arg(member->table));
    while (read.step())
        sql += read.text(0).left(QmRecordWidth).leftJustified(QmRecordWidth, u' ');
    // A member holding only blanks, or no records, fails with QWM2701 and QWM1101 naming the
    // member.
    sql = sql.trimmed();
    if (sql.isEmpty())
        throwCl(QStringLiteral("QWM2701"), {QStringLiteral("CRTQMQRY")},
                {clMessage(QStringLiteral("QWM1101"), {src.member})});
    const QString replace = c.cmd.text(QStringLiteral("REPLACE"), QStringLiteral("*YES"));
    // REPLACE defaults to *YES. Any other value keeps the existing query and fails with CPF2112.
    if (cat.objectExists(q.library, q.name, QmQuery)) {
        if (replace != u"*YES")
            throwCl(QStringLiteral("CPF2112"), {q.name, q.library, QStringLiteral("QMQRY")});
        cat.deleteObject(q.library, q.name, QmQuery);
    }
    // *SRCMBRTXT copies the member's text, and *BLANK becomes empty through textParam.
    QString text = textParam(c, QStringLiteral("TEXT"), QStringLiteral("*SRCMBRTXT"));
    if (text == u"*SRCMBRTXT")
        text = member->text;
    cat.addObject(q.library, q.name, QmQuery, QString(), text);
    // The SQL goes into the object's info, which findQuery returns and rtvqmqry and strqmqry read
    // as the statement.
    cat.setObjectInfo(q.library, q.name, QmQuery, sql);
}

// Runs the query's statement the way query management does: with system naming.
struct NamingScope {
    Job &job;
    bool saved;
    // The constructor saves the job's naming mode before forcing system naming. The destructor
    // restores it on every way out of the scope, a thrown error included.
    explicit NamingScope(Job &j) : job(j), saved(j.systemNaming()) { job.setSystemNaming(true); }
    ~NamingScope() { job.setSystemNaming(saved); }
};

std::shared_ptr<Job> borrowed(Job &job)
{
    // The deleter does nothing, so the engine shares the job without ever deleting it. Anything
    // holding this pointer must not outlive the caller's job.
    return std::shared_ptr<Job>(&job, [](Job *) {});
}

void toOutfile(ClContext &c, db::Cursor &cursor)
{
    Catalog &cat = c.job.catalog();
    const ObjectRef out = objectParam(c, QStringLiteral("OUTFILE"), false);
    requireLibrary(c, out.library);
    // OUTMBR has two elements: the member (default *FIRST) and the option (default *REPLACE). *ADD
    // is the only other option accepted.
    const QList<ClValue> outmbr = c.cmd.values(QStringLiteral("OUTMBR"));
    QString member = outmbr.value(0).text.isEmpty() ? QStringLiteral("*FIRST") : outmbr.value(0).text;
    const QString option = outmbr.value(1).text.isEmpty() ? QStringLiteral("*REPLACE") : outmbr.value(1).text;
    if (option != u"*REPLACE" && option != u"*ADD")
        throwCl(QStringLiteral("CPF0006"), {},
                {clMessage(QStringLiteral("CPD0084"), {option, QStringLiteral("OUTMBR")})});
    auto info = cat.file(out.library, out.name);
    // A missing output file is created as a physical file whose fields come from the result
    // columns, in order.
    if (!info) {
        // The file takes the result's columns.
        FileSpec spec;
        spec.library = out.library;
        spec.name = out.name;
        spec.kind = FileKind::Physical;
        spec.text = QStringLiteral("Output file for query");
        for (const db::ColumnInfo &col : cursor.columns()) {
            FieldDef f = FieldDef::fromColumn(col);
            if (!isValidObjectName(f.name))
                f.name = QStringLiteral("FLD%1").arg(spec.fields.size() + 1, 3, 10, QLatin1Char('0'));
            spec.fields << f;
        }
        // No member is made with the file. The next call adds one named after the file for *FIRST,
        // or the checked OUTMBR name.
        spec.addMember = false;
        cat.createFile(spec);
        cat.addMember(out.library, out.name,
                      member == u"*FIRST" ? out.name : checkedName(member, QStringLiteral("OUTMBR")), QString(),
                      QString());
        info = cat.file(out.library, out.name);
    } else if (!info->hasMembers() || info->kind == FileKind::Source) {
        throwCl(QStringLiteral("CPF3063"), {out.name, out.library});
    }
    const QList<MemberInfo> members = cat.members(out.library, out.name);
    // *FIRST resolves to the first member catalog().members lists, adding one named after the file
    // when there are none.
    if (member == u"*FIRST") {
        if (members.isEmpty())
            cat.addMember(out.library, out.name, out.name, QString(), QString());
        member = cat.members(out.library, out.name).first().name;
    } else if (!cat.member(out.library, out.name, checkedName(member, QStringLiteral("OUTMBR")))) {
        cat.addMember(out.library, out.name, member, QString(), QString());
    }
    const auto target = cat.member(out.library, out.name, member);
    const QList<FieldDef> fields = cat.fields(out.library, out.name);
    // Only the counts of fields and columns are compared, not their types. Values are inserted by
    // position, the first column into the first field.
    if (fields.size() != cursor.columns().size())
        throwCl(QStringLiteral("CPF3061"), {out.name, out.library, info->format});
    // *REPLACE empties the member before writing, and *ADD appends to its records.
    if (option == u"*REPLACE")
        cat.clearMember(out.library, out.name, member);
    QStringList cols, marks;
    for (const FieldDef &f : fields) {
        cols << quoteIdent(f.name);
        marks << QStringLiteral("?");
    }
    Stmt insert(c.job.db(),
                QStringLiteral("INSERT INTO %1(%2) VALUES (%3)").arg(target->table, cols.join(u','), marks.join(u',')));
    while (!cursor.atEnd()) {
        // Reads the cursor 200 rows at a time until it reports its end. Each value binds to the
        // 1-based placeholder of its column.
        for (const db::Row &row : cursor.fetch(200)) {
            insert.reset();
            for (qsizetype i = 0; i < row.size(); ++i)
                insert.bind(int(i) + 1, row[i]);
            insert.step();
        }
    }
    cat.touchMember(out.library, out.name, member);
}

QString cellText(const QVariant &v)
{
    // Null and invalid values print as "-".
    if (!v.isValid() || v.isNull())
        return QStringLiteral("-");
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.typeId() == QMetaType::QTime)
        return v.toTime().toString(QStringLiteral("HH.mm.ss"));
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

void toPrinter(ClContext &c, db::Cursor &cursor, const QString &queryName)
{
    // The report goes to QPQXPRTF, or where an override of it points.
    QString target = c.job.printerOverrides().value(QStringLiteral("QPQXPRTF"), QStringLiteral("*LIBL/QPQXPRTF"));
    auto [lib, file] = splitQualified(target);
    Catalog &cat = c.job.catalog();
    // An unqualified or *LIBL target takes the first library-list entry holding a *FILE of that
    // name. When none does, lib stays empty and CPF4101 reports *LIBL.
    if (lib.isEmpty() || lib == u"*LIBL") {
        lib.clear();
        for (const QString &l : c.job.libraryList()) {
            if (cat.objectExists(l, file, QStringLiteral("*FILE"))) {
                lib = l;
                break;
            }
        }
    }
    const auto printer = lib.isEmpty() ? std::nullopt : cat.object(lib, file, QStringLiteral("*FILE"));
    // The file must exist and have the PRTF attribute.
    if (!printer || printer->attribute != u"PRTF")
        throwCl(QStringLiteral("CPF4101"), {file, lib.isEmpty() ? QStringLiteral("*LIBL") : lib});
    int width = 132;
    const QList<ClValue> pageSize = c.cmd.values(QStringLiteral("PAGESIZE"));
    // The report is 132 characters wide unless the second PAGESIZE element gives 1 to 378. *N
    // keeps 132, and anything else fails with CPD0084.
    if (pageSize.size() > 1 && pageSize[1].text != u"*N") {
        bool ok = false;
        width = pageSize[1].text.toInt(&ok);
        if (!ok || width < 1 || width > 378)
            throwCl(QStringLiteral("CPF0006"), {},
                    {clMessage(QStringLiteral("CPD0084"), {pageSize[1].text, QStringLiteral("PAGESIZE")})});
    }
    const QList<db::ColumnInfo> &cols = cursor.columns();
    QList<QStringList> rows;
    // Each column starts as wide as its name and grows to its widest cell. Every row is held in
    // memory first so the widths are final before any line is written.
    QList<qsizetype> widths;
    for (const auto &col : cols)
        widths << col.name.size();
    while (!cursor.atEnd()) {
        for (const db::Row &row : cursor.fetch(200)) {
            QStringList cells;
            for (qsizetype i = 0; i < row.size(); ++i) {
                cells << cellText(row[i]);
                widths[i] = std::max(widths[i], cells.last().size());
            }
            rows << cells;
        }
    }
    auto line = [&](const QStringList &cells) {
        QStringList padded;
        for (qsizetype i = 0; i < cells.size(); ++i) {
            // Decimal, integer, DOUBLE and REAL columns are right-aligned, and all others
            // left-aligned.
            const bool numeric = cols[i].isDecimal() || cols[i].typeName.endsWith(QLatin1String("INT"))
                                 || cols[i].typeName == u"INTEGER" || cols[i].typeName == u"DOUBLE"
                                 || cols[i].typeName == u"REAL";
            padded << (numeric ? cells[i].rightJustified(widths[i]) : cells[i].leftJustified(widths[i]));
        }
        // Columns are separated by two blanks, and the line is cut to the page width. Example:
        // widths 4 and 6 give 12-character lines.
        return padded.join(QStringLiteral("  ")).left(width);
    };
    const QDateTime now = c.job.now();
    QStringList report;
    // The title line is the job's date and time, two blanks and the query name, cut to the page
    // width.
    report << (now.toString(QStringLiteral("MM/dd/yy  HH:mm:ss")) + QStringLiteral("  ") + queryName).left(width)
           << QString();
    QStringList header, rule;
    for (qsizetype i = 0; i < cols.size(); ++i) {
        header << cols[i].name;
        rule << QString(widths[i], u'-');
    }
    report << line(header) << line(rule);
    for (const QStringList &r : rows)
        report << line(r);
    report << QString() << QStringLiteral("* * *  E N D  O F  R E P O R T  * * *").left(width);
    writeSpooledFile(c.job, lib, file, report, 60, queryName);
}

void strqmqry(ClContext &c)
{
    const ObjectRef q = queryParam(c);
    const QString allow = c.cmd.text(QStringLiteral("ALWQRYDFN"), QStringLiteral("*NO"));
    requireLibrary(c, q.library);
    const auto query = findQuery(c.job, q.library, q.name, allow);
    if (!query)
        throwCl(QStringLiteral("CPF2105"), {q.name, q.library, QStringLiteral("QMQRY")});
    const QString output = c.cmd.text(QStringLiteral("OUTPUT"), QStringLiteral("*"));
    // Both * and *PRINT take the printer branch below.
    if (output != u"*" && output != u"*PRINT" && output != u"*OUTFILE")
        throwCl(QStringLiteral("CPF0006"), {},
                {clMessage(QStringLiteral("CPD0084"), {output, QStringLiteral("OUTPUT")})});
    // Set before the engine exists, so every statement it runs sees system naming. The job's mode
    // comes back when this function ends.
    NamingScope naming(c.job);
    SqlEngine engine(borrowed(c.job));
    try {
        // A statement returning no rows is just executed. OUTPUT, OUTFILE and PAGESIZE then play
        // no part.
        if (!sqltext::returnsRows(query->info)) {
            // Other statements run and produce no report and no file.
            engine.execute(query->info);
            return;
        }
        auto cursor = engine.query(query->info, {}, true);
        if (output == u"*OUTFILE")
            toOutfile(c, *cursor);
        else
            toPrinter(c, *cursor, q.name);
    } catch (const db::DatabaseError &e) {
        // A nesting failure from a command this query ran ends as the one nesting message, not
        // wrapped in QWM2701.
        if (e.messageId() == CommandNestingScope::FailureId)
            CommandNestingScope::fail();
        // Any other database error is escaped as QWM2701 for STRQMQRY, with the original id and
        // text as its cause.
        throwCl(QStringLiteral("QWM2701"), {QStringLiteral("STRQMQRY")}, {ClError{e.messageId(), e.message()}});
    }
}

void ovrprtf(ClContext &c)
{
    const QString file = checkedName(c.cmd.text(QStringLiteral("FILE")), QStringLiteral("FILE"));
    const QString to = c.cmd.text(QStringLiteral("TOFILE"), QStringLiteral("*FILE"));
    // TOFILE *FILE points the override at the same file name, searched through the library list.
    if (to == u"*FILE") {
        c.job.printerOverrides().insert(file, QStringLiteral("*LIBL/") + file);
        return;
    }
    const auto [lib, name] = splitQualified(to);
    checkedName(name, QStringLiteral("TOFILE"));
    // The library part is checked only when it is given and is not *LIBL or *CURLIB. Those two are
    // stored as written.
    if (!lib.isEmpty() && lib != u"*LIBL" && lib != u"*CURLIB")
        checkedName(lib, QStringLiteral("TOFILE"));
    c.job.printerOverrides().insert(file, to);
}

void dltovr(ClContext &c)
{
    const QString file = c.cmd.text(QStringLiteral("FILE"));
    // *ALL removes every printer override. A named file with no override fails with CPF9841.
    if (file == u"*ALL")
        c.job.printerOverrides().clear();
    else if (!c.job.printerOverrides().remove(file))
        throwCl(QStringLiteral("CPF9841"), {file});
}

} // namespace

QList<ClCommandEntry> queryCommands()
{
    // The number after each parameter list is how many leading parameters may be given
    // positionally. OUTMBR and PAGESIZE take two elements, and SETVAR up to 50.
    return {
        clCommand("RTVQMQRY",
                  {clParam("QMQRY", true), clParam("SRCFILE", true), clParam("SRCMBR"), clParam("ALWQRYDFN")}, 3,
                  rtvqmqry),
        clCommand("CRTQMQRY",
                  {clParam("QMQRY", true), clParam("SRCFILE"), clParam("SRCMBR"), clText(), clParam("SRTSEQ"),
                   clParam("LANGID"), clParam("AUT"), clParam("REPLACE")},
                  3, crtqmqry),
        clCommand("STRQMQRY",
                  {clParam("QMQRY", true), clParam("OUTPUT"), clParam("QMFORM"), clParam("RDBCNNMTH"), clParam("RDB"),
                   clParam("USER"), clParam("OUTFILE"), clParam("OUTMBR", false, 2), clParam("ALWQRYDFN"),
                   clParam("SETVAR", false, 50), clParam("NAMING"), clParam("PAGESIZE", false, 2)},
                  3, strqmqry),
        clCommand("OVRPRTF",
                  {clParam("FILE", true), clParam("TOFILE"), clParam("DEV"), clParam("DEVTYPE"),
                   clParam("PAGESIZE", false, 3), clParam("LPI"), clParam("CPI"), clParam("OUTQ"), clParam("HOLD"),
                   clParam("SAVE"), clParam("USRDTA"), clParam("SPLFNAME"), clParam("OVRSCOPE"), clParam("SHARE")},
                  2, ovrprtf),
        clCommand("DLTOVR", {clParam("FILE", true), clParam("LVL")}, 1, dltovr),
    };
}

} // namespace emu
