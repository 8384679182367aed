/*
 * Reads and writes the builder's model file: CR LF lines, each with comma-separated values ended
 * by ";". Values are split by TakeToken, which skips delimiters inside double quotes. After the
 * fixed header lines come the window, pages and database lines, then the [Tables], [Links] and
 * [Columns] sections, closed by [End]. ReadModelFile decodes the bytes, checks the header, clears
 * the model and hands each section line to a Reader that rebuilds boxes, links and columns through
 * QueryModel. A bad line throws Skip and is reported while reading goes on; a non-number throws
 * NotANumber and ends reading, keeping what was read.
 */
#include "qbuilder/modelfile.h"

#include "qbuilder/tablename.h"

#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <iterator>

namespace qb {

namespace {

const QString HeaderLine2 = QStringLiteral("# Don't change this file !");
const QString OptionsLine = QStringLiteral("[Options]");
const QString DatabaseLine = QStringLiteral("[Database]");
const QString TablesLine = QStringLiteral("[Tables]");
const QString LinksLine = QStringLiteral("[Links]");
const QString ColumnsLine = QStringLiteral("[Columns]");
const QString EndLine = QStringLiteral("[End]");
// Stands alone on the window line when the window is maximised; no size is written then.
const QString Maximised = QStringLiteral("+");
constexpr int FirstTableLine = 9; // 1-based
constexpr int ColumnTokens = 7;   // before the Where text

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

QString values(const QStringList &items)
{
    // For example, {"1", "40"} becomes "1,40;".
    return items.join(u',') + u';';
}

// A value where a number belongs stops the reading, what was read so far staying.
struct NotANumber {
    QString token;
};

int number(const QString &token)
{
    bool ok = false;
    const int n = token.toInt(&ok);
    if (!ok)
        throw NotANumber{token};
    return n;
}

// A line left out, with the reason.
struct Skip {
    QString reason;
};

enum class Section { Tables, Links, Columns, End };

struct SectionRow {
    const QString *line;
    Section section;
};

// Section header lines, matched exactly with no trimming, that switch what the following lines are
// read as.
const SectionRow SectionRows[] = {
    {&TablesLine, Section::Tables},
    {&LinksLine, Section::Links},
    {&ColumnsLine, Section::Columns},
    {&EndLine, Section::End},
};

class Reader {
public:
    Reader(const ColumnSource &columns, bool sqlNaming, QueryModel &model)
        : m_columns(columns), m_sqlNaming(sqlNaming), m_model(model)
    {
    }

    void table(QString line);
    void link(QString line);
    void column(QString line);

    QStringList notes; // what LoadColumns reported

private:
    // The box a name in a link or column line means, under either naming.
    const Box &boxOf(const QString &name) const;
    QString boxName(const QString &name) const;

    const ColumnSource &m_columns;
    bool m_sqlNaming;
    QueryModel &m_model;
};

QString Reader::boxName(const QString &name) const
{
    const std::optional<TableName> t = SplitTableName(name);
    if (!t)
        throw Skip{QStringLiteral("\"%1\" is not a library and file name").arg(name)};
    // Re-qualifying gives the name in the naming now in use, so links and columns find their box
    // under either form.
    return QualifyTable(t->file, t->library, m_sqlNaming);
}

const Box &Reader::boxOf(const QString &name) const
{
    const Box *b = m_model.boxNamed(boxName(name));
    if (!b)
        throw Skip{QStringLiteral("no table %1 in the model").arg(name)};
    return *b;
}

void Reader::table(QString line)
{
    const QString name = boxName(TakeToken(line));
    // Top comes before left in the line, while placeBox takes left first; a non-number here stops
    // the whole reading.
    const int top = number(TakeToken(line));
    const int left = number(TakeToken(line));
    const QueryModel::Placed placed = m_model.placeBox(name, left, top);
    if (!placed.id)
        throw Skip{placed.message};
    // The fields come from the column source, not from the file, and the marks that follow are
    // matched to them by position, index 0 included.
    const ColumnRead read = m_columns(name);
    if (!read.error.isEmpty())
        notes << read.error;
    m_model.setFields(placed.id, read.fields);
    // One mark is read per loaded field. An empty token leaves that field as setFields made it,
    // and marks beyond the field count are ignored. For example, with three fields, ",0,1;" after
    // the position leaves the first unchecked, checks the second and does not touch the third.
    for (int i = 0; i < read.fields.size(); ++i) {
        const QString token = TakeToken(line);
        if (token.isEmpty())
            continue;
        bool ok = false;
        const int mark = token.toInt(&ok);
        if (!ok) {
            // Closing the box means a skipped table line leaves no half-read box behind.
            m_model.closeBox(placed.id);
            throw Skip{QStringLiteral("\"%1\" is not a check mark").arg(token)};
        }
        m_model.setChecked(placed.id, i, mark != 0);
    }
}

void Reader::link(QString line)
{
    const QString name1 = TakeToken(line);
    // All four numbers are parsed before the names are looked up, so a non-number stops reading
    // even on a line whose tables are unknown.
    const int field1 = number(TakeToken(line));
    const QString name2 = TakeToken(line);
    const int field2 = number(TakeToken(line));
    const int op = number(TakeToken(line));
    const int join = number(TakeToken(line));
    const Box &b1 = boxOf(name1);
    const Box &b2 = boxOf(name2);
    // Index 0, the "*" entry that LoadColumns puts first, is never linked.
    if (field1 <= 0 || field1 >= b1.fields.size() || field2 <= 0 || field2 >= b2.fields.size())
        throw Skip{QStringLiteral("a field index outside its table")};
    if (op < 0 || op >= OperatorTexts.size())
        throw Skip{QStringLiteral("operator %1 is not one of 0 to %2").arg(op).arg(OperatorTexts.size() - 1)};
    if (join < 0 || join >= JoinTypeNames.size())
        throw Skip{QStringLiteral("join type %1 is not one of 0 to %2").arg(join).arg(JoinTypeNames.size() - 1)};
    if (b1.id == b2.id && field1 == field2)
        throw Skip{QStringLiteral("a field linked to itself")};
    const QString message = m_model.linkFields(b1.id, field1, b2.id, field2);
    if (!message.isEmpty())
        throw Skip{message};
    // The link just made is taken to be the last one in links().
    m_model.setLinkOptions(int(m_model.links().size()) - 1, op, join);
}

void Reader::column(QString line)
{
    QStringList t;
    for (int i = 0; i < ColumnTokens; ++i)
        t << TakeToken(line);
    // The Where text is the rest of the line: it may hold "," and ";" itself.
    if (line.endsWith(u';'))
        line.chop(1);
    // Columns are written numbered from 1, while insertColumn takes the 0-based place.
    const int at = number(t[0]);
    const Box &b = boxOf(t[2]);
    Column c;
    c.box = b.id;
    c.field = t[1];
    c.show = t[3];
    c.sort = t[4];
    c.function = t[5];
    c.group = t[6];
    // For example, "2,NAME,T,,,,,CITY = 'A,B';" gives column 2, field NAME of table T, four empty
    // values and Where "CITY = 'A,B'".
    c.where = line;
    if (b.fieldIndex(c.field) < 0)
        throw Skip{QStringLiteral("no field %1 in table %2").arg(c.field, b.name)};
    // Only the values the grid's menus set: these rows go into the SQL text as they are.
    if (!c.show.isEmpty() && c.show != ShowValue)
        throw Skip{QStringLiteral("\"%1\" is not a Show value").arg(c.show)};
    if (!SortValues.contains(c.sort))
        throw Skip{QStringLiteral("\"%1\" is not a Sort value").arg(c.sort)};
    if (!FunctionValues.contains(c.function))
        throw Skip{QStringLiteral("\"%1\" is not a Function value").arg(c.function)};
    if (!c.group.isEmpty() && c.group != GroupValue)
        throw Skip{QStringLiteral("\"%1\" is not a Group value").arg(c.group)};
    if (c.field == AllFields && !(c.sort + c.function + c.group + c.where).isEmpty())
        throw Skip{QStringLiteral("a column of all fields takes only Show")};
    m_model.insertColumn(at - 1, c);
}

// Lines without their CR LF (or LF); a final line end starts no further line.
QStringList fileLines(const QString &text)
{
    // "A\r\nB\r\n" gives "A" and "B"; an empty text gives no lines at all, so the mark check
    // fails.
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    return lines;
}

WindowLayout readLayout(const QString &line4, QString line5)
{
    WindowLayout l;
    // Only an exact "+" means maximised; the four size fields are then not read.
    l.maximised = line4 == Maximised;
    if (!l.maximised) {
        QString line = line4;
        l.top = number(TakeToken(line));
        l.left = number(TakeToken(line));
        l.height = number(TakeToken(line));
        l.width = number(TakeToken(line));
    }
    l.showTables = number(TakeToken(line5)) != 0;
    l.tableListWidth = number(TakeToken(line5));
    l.showPages = number(TakeToken(line5)) != 0;
    l.pagesHeight = number(TakeToken(line5));
    return l;
}

} // namespace

namespace {

// The first delimiter outside double quotes: a quoted IBM i name may hold "," or ";" itself.
qsizetype unquotedIndexOf(const QString &line, QChar delimiter)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        // Each quote flips the state, so a doubled quote inside a quoted name leaves it unchanged;
        // in "A,B",C the first comma outside quotes is at index 5.
        if (line[i] == u'"')
            quoted = !quoted;
        else if (!quoted && line[i] == delimiter)
            return i;
    }
    return -1;
}

} // namespace

QString TakeToken(QString &line)
{
    // A comma is looked for first, and ";" only when no comma is left, so "12,34;" gives "12",
    // then "34", then an empty token.
    qsizetype end = unquotedIndexOf(line, u',');
    if (end < 0)
        end = unquotedIndexOf(line, u';');
    // With neither delimiter left, the line is untouched and an empty token comes back, so a last
    // value without its ";" is never returned.
    if (end < 0)
        return {};
    const QString token = line.left(end);
    line.remove(0, end + 1);
    return token;
}

QString DecodeModelText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    // Any invalid UTF-8 sequence makes the whole text read as Latin-1, which maps each byte to one
    // character and cannot fail.
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

QByteArray WriteModelFile(const QueryModel &model, const ModelSettings &settings)
{
    const WindowLayout &l = settings.layout;
    QStringList lines{ModelFileMark, HeaderLine2, OptionsLine};
    lines << (l.maximised ? Maximised
                          : values({QString::number(l.top), QString::number(l.left), QString::number(l.height),
                                    QString::number(l.width)}));
    lines << values({flag(l.showTables), QString::number(l.tableListWidth), flag(l.showPages),
                     QString::number(l.pagesHeight)});
    lines << DatabaseLine << values({settings.databaseName, flag(settings.showSystemTables)}) << TablesLine;
    for (const Box &b : model.boxes()) {
        QString line = b.name + u',' + QString::number(b.top) + u',' + QString::number(b.left);
        // One flag per field, index 0 included, in the order table() reads them back.
        for (const Field &f : b.fields)
            line += u',' + flag(f.checked);
        lines << line + u';';
    }
    lines << LinksLine;
    for (const Link &k : model.links()) {
        const Box *b1 = model.box(k.box1);
        const Box *b2 = model.box(k.box2);
        // A link whose box is gone is left out.
        if (b1 && b2)
            lines << values({b1->name, QString::number(k.field1), b2->name, QString::number(k.field2),
                             QString::number(k.op), QString::number(k.join)});
    }
    lines << ColumnsLine;
    for (int i = 0; i < model.columns().size(); ++i) {
        // The column number from 1, then its grid cells in the order column() takes them back.
        QStringList cells{QString::number(i + 1)};
        for (int row = 0; row < GridRowTitles.size(); ++row)
            cells << model.cell(i, row);
        lines << values(cells);
    }
    lines << EndLine;
    // Every line ends in CR LF, the last included; the text goes out as UTF-8, which
    // DecodeModelText tries first.
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

QString SaveModelFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a failed write leaves an existing file as
    // it was; an empty result means success.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
    return {};
}

ModelRead ReadModelFile(const QByteArray &bytes, const QString &fileName, const ColumnSource &columns, bool sqlNaming,
                        QueryModel &model)
{
    ModelRead r;
    const QStringList lines = fileLines(DecodeModelText(bytes));
    // A wrong or missing first line leaves the model untouched, since it is cleared only after the
    // header checks pass.
    if (lines.value(0) != ModelFileMark) {
        r.error = QStringLiteral("File %1 is not QBuilder's query file.").arg(fileName);
        return r;
    }
    // Eight lines are the fewest that reach [Tables]; with exactly eight the model is read empty
    // and the missing [End] is noted.
    if (lines.size() < FirstTableLine - 1) {
        r.error = QStringLiteral("File %1 ends at line %2, before its tables.").arg(fileName).arg(lines.size());
        return r;
    }
    // From here the model is replaced: loaded stays true even if a non-number later stops the
    // reading.
    r.loaded = true;
    model.clear();
    Reader reader(columns, sqlNaming, model);
    Section section = Section::Tables;
    int lineNo = 3;
    try {
        lineNo = 4;
        r.settings.layout = readLayout(lines[3], lines[4]);
        lineNo = 7;
        QString line7 = lines[6];
        r.settings.databaseName = TakeToken(line7);
        r.settings.showSystemTables = number(TakeToken(line7)) != 0;
        r.settingsRead = true;
        // Reading ends at [End] or at the last line; lines after [End] are never looked at.
        for (lineNo = FirstTableLine; lineNo <= lines.size() && section != Section::End; ++lineNo) {
            const QString &line = lines[lineNo - 1];
            const auto isSectionLine = [&](const SectionRow &row) { return line == *row.line; };
            if (const auto *row = std::find_if(std::begin(SectionRows), std::end(SectionRows), isSectionLine);
                row != std::end(SectionRows)) {
                section = row->section;
                continue;
            }
            if (line.trimmed().isEmpty())
                continue;
            // Only Skip is caught per line; NotANumber passes to the outer catch and stops the
            // whole read.
            try {
                const int notesBefore = int(reader.notes.size());
                if (section == Section::Tables)
                    reader.table(line);
                else if (section == Section::Links)
                    reader.link(line);
                else
                    reader.column(line);
                for (int i = notesBefore; i < reader.notes.size(); ++i)
                    r.skipped << QStringLiteral("Line %1: %2").arg(lineNo).arg(reader.notes[i]);
            } catch (const Skip &skip) {
                QString reason = skip.reason;
                // A reason already ending in "." is trimmed so the appended "." is not doubled.
                if (reason.endsWith(u'.'))
                    reason.chop(1);
                r.skipped << QStringLiteral("Line %1 skipped: %2.").arg(lineNo).arg(reason);
            }
        }
    } catch (const NotANumber &e) {
        r.error = QStringLiteral("Line %1: \"%2\" is not a number; reading stopped there.").arg(lineNo).arg(e.token);
        return r;
    }
    if (section != Section::End)
        r.skipped << QStringLiteral("File %1 has no [End] line: it may be cut short.").arg(fileName);
    return r;
}

} // namespace qb
