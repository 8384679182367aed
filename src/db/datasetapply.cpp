#include "db/dataset.h"

#include "db/datasetsql.h"

namespace db {

using namespace datasetsql;

namespace {

// Binary floating-point values read back need not compare equal to what is stored.
bool isFloating(const ColumnInfo &col)
{
    return col.typeName == u"REAL" || col.typeName == u"DOUBLE" || col.typeName == u"FLOAT";
}

void addAll(Params &to, const Params &from)
{
    for (const QVariant &v : from.positional())
        to.add(v);
}

bool hasValue(const Row &row, int col)
{
    return col >= 0 && row.value(col).isValid() && !row.value(col).isNull();
}

// NULL originals match with IS NULL; others with a bound value.
void matchTerm(QStringList &terms, Params &params, const QString &name, const QVariant &v)
{
    if (!v.isValid() || v.isNull()) {
        terms << quoteIdent(name) + QLatin1String(" IS NULL");
    } else {
        terms << quoteIdent(name) + QLatin1String(" = ?");
        params.add(v);
    }
}

} // namespace

QString DataSet::valuesMatch(const Row &original, qint64 id, int rrnColumn, Params &params) const
{
    // A field of an added row that the host filled is not known here: it names nothing.
    const QBitArray known = id >= InsertedBase ? m_insertedSet.value(id - InsertedBase) : QBitArray();
    QStringList terms;
    for (int c = 0; c < columnCount(); ++c) {
        if (c == rrnColumn || isFloating(m_columns.at(c)) || (id >= InsertedBase && !known.testBit(c)))
            continue;
        matchTerm(terms, params, m_columns.at(c).name, original.value(c));
    }
    return terms.isEmpty() ? QStringLiteral("1 = 1") : terms.join(QLatin1String(" AND "));
}

QString DataSet::whereClause(const Row &original, qint64 id, const QStringList &keyFields, int rrnColumn,
                             const QString &table, Params &params) const
{
    if (keyFields.isEmpty()) {
        Params matchParams;
        const QString match = valuesMatch(original, id, rrnColumn, matchParams);
        if (hasValue(original, rrnColumn)) {
            // The values guard against a record number reused since the row was read.
            params.add(original.value(rrnColumn));
            addAll(params, matchParams);
            return QStringLiteral("RRN(T) = ? AND %1").arg(match);
        }
        // Counted in the same statement, so no other job's change slips in between.
        addAll(params, matchParams);
        addAll(params, matchParams);
        return QStringLiteral("%1 AND (SELECT COUNT(*) FROM %2 WHERE %1) = 1").arg(match, table);
    }
    QStringList terms;
    for (const QString &k : keyFields) {
        int col = -1;
        for (int c = 0; c < columnCount() && col < 0; ++c)
            if (m_columns.at(c).name.compare(k, Qt::CaseInsensitive) == 0)
                col = c;
        if (col < 0)
            throw DatabaseError(QStringLiteral("Key field %1 is not in the result.").arg(k));
        matchTerm(terms, params, m_columns.at(col).name, original.value(col));
    }
    return terms.join(QLatin1String(" AND "));
}

QString DataSet::conflictMessage(Connection &c, const Change &ch, const QStringList &keyFields, int rrnColumn,
                                 const QString &table) const
{
    const QString changed = QStringLiteral("The row was changed or deleted by another job.");
    if (!keyFields.isEmpty() || hasValue(ch.original, rrnColumn))
        return changed;
    Params params;
    const QString match = valuesMatch(ch.original, ch.id, rrnColumn, params);
    qint64 n = 0;
    try {
        const QList<Row> count =
            c.openCursor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, match), params)->fetch(1);
        n = count.isEmpty() ? 0 : count.first().value(0).toLongLong();
    } catch (const DatabaseError &) {
        return changed; // only the wording depends on the count
    }
    if (n <= 1)
        return changed;
    return QStringLiteral("%1 rows hold the same values, so this one cannot be told apart and nothing was changed. "
                          "Refresh and try again, or make the change through the table rather than a view.")
        .arg(n);
}

DataSet::Outcome DataSet::applyEntry(Connection &c, const Change &ch, const QString &table,
                                     const QStringList &keyFields, int rrnColumn)
{
    const Row current = storedRow(ch.id);
    QString sql;
    Params params;
    QStringList cols;
    if (ch.kind == ChangeKind::Insert) {
        // Only the fields the user set: the host's defaults fill the rest.
        const QBitArray set = m_insertedSet.value(ch.id - InsertedBase);
        QStringList marks;
        for (int col = 0; col < columnCount(); ++col) {
            if (col == rrnColumn || col >= set.size() || !set.testBit(col))
                continue;
            cols << quoteIdent(m_columns.at(col).name);
            marks << QStringLiteral("?");
            params.add(current.value(col));
        }
        sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                             : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(table, cols.join(u", "), marks.join(u", "));
    } else if (ch.kind == ChangeKind::Modify) {
        for (int col = 0; col < columnCount(); ++col) {
            if (col == rrnColumn || sameValue(current.value(col), ch.original.value(col)))
                continue;
            cols << quoteIdent(m_columns.at(col).name) + QLatin1String(" = ?");
            params.add(current.value(col));
        }
        if (cols.isEmpty())
            return {true, {}, false}; // edited back to what it was
        sql = QStringLiteral("UPDATE %1 T SET %2 WHERE ").arg(table, cols.join(u", "));
        sql += whereClause(ch.original, ch.id, keyFields, rrnColumn, table, params);
    } else {
        sql = QStringLiteral("DELETE FROM %1 T WHERE ").arg(table);
        sql += whereClause(ch.original, ch.id, keyFields, rrnColumn, table, params);
    }

    qint64 affected = 0;
    try {
        affected = c.executeDirect(sql, params);
    } catch (const DatabaseError &e) {
        if (e.messageId() != u"SQL0100" && e.sqlCode() != 100)
            return {false, e.text(), true}; // refused: a duplicate key, a read-only view, a lock
        // No row touched: said below in words that tell the user why.
    }
    if (affected == 0)
        return {false, conflictMessage(c, ch, keyFields, rrnColumn, table), false};
    // Applied: what is shown is now what the host holds.
    if (ch.kind == ChangeKind::Delete)
        m_edited.remove(ch.id);
    if (ch.kind == ChangeKind::Insert)
        adoptInserted(c, ch.id, table, rrnColumn);
    return {true, {}, false};
}

QString DataSet::selectList(int rrnColumn) const
{
    QStringList select;
    for (int col = 0; col < columnCount(); ++col)
        select << (col == rrnColumn ? QStringLiteral("RRN(T)") : QLatin1String("T.") + quoteIdent(m_columns.at(col).name));
    return select.join(u", ");
}

void DataSet::adoptInserted(Connection &c, qint64 id, const QString &table, int rrnColumn)
{
    // The host filled the fields the user left and gave the row its record number: read the
    // row back when the fields the user set name it alone, so later changes name it exactly.
    Params params;
    const QString match = valuesMatch(m_inserted.at(id - InsertedBase), id, rrnColumn, params);
    try {
        const QList<Row> rows =
            c.openCursor(QStringLiteral("SELECT %1 FROM %2 T WHERE %3").arg(selectList(rrnColumn), table, match), params)
                ->fetch(2);
        if (rows.size() != 1)
            return;
        m_inserted[id - InsertedBase] = rows.first();
        m_insertedSet[id - InsertedBase].fill(true);
    } catch (const DatabaseError &) {
        // Shown as typed; a later change names it by the fields the user set.
    }
}

QList<DataSet::Conflict> DataSet::applyChanges(Connection &c, const QString &qualifiedTable,
                                               const QStringList &keyFields, int rrnColumn)
{
    if (rrnColumn < 0)
        rrnColumn = m_rrnColumn;
    const QString table = quoteTable(qualifiedTable);
    QList<Conflict> conflicts;
    QList<Change> kept;
    const QList<Change> log = m_log;
    for (const Change &ch : log) {
        const Outcome out = applyEntry(c, ch, table, keyFields, rrnColumn);
        if (out.applied)
            continue;
        conflicts.append({int(kept.size()), ch.id, out.message, out.refused});
        kept.append(ch);
    }
    m_log = kept;
    return conflicts;
}

std::optional<DataSet::Conflict> DataSet::applyChange(Connection &c, qint64 id, const QString &qualifiedTable)
{
    const int i = logIndex(id);
    if (i < 0)
        return std::nullopt;
    const Change ch = m_log.at(i);
    const Outcome out = applyEntry(c, ch, quoteTable(qualifiedTable), {}, m_rrnColumn);
    if (out.applied) {
        m_log.removeAt(logIndex(id));
        return std::nullopt;
    }
    return Conflict{i, id, out.message, out.refused};
}

const DataSet::Change *DataSet::changeOf(qint64 id) const
{
    const int i = logIndex(id);
    return i < 0 ? nullptr : &m_log.at(i);
}

Row DataSet::changeValues(qint64 id) const
{
    return logIndex(id) < 0 ? Row() : storedRow(id);
}

std::optional<Row> DataSet::hostRow(Connection &c, qint64 id, const QString &qualifiedTable) const
{
    const Change *ch = changeOf(id);
    if (!ch || ch->kind == ChangeKind::Insert)
        return std::nullopt;
    const QString table = quoteTable(qualifiedTable);
    Params params;
    QString where;
    const bool byRrn = hasValue(ch->original, m_rrnColumn);
    if (byRrn) {
        // The record number finds the row whatever another job made of its values.
        where = QStringLiteral("RRN(T) = ?");
        params.add(ch->original.value(m_rrnColumn));
    } else {
        where = valuesMatch(ch->original, id, m_rrnColumn, params);
    }
    const QList<Row> rows =
        c.openCursor(QStringLiteral("SELECT %1 FROM %2 T WHERE %3").arg(selectList(m_rrnColumn), table, where), params)
            ->fetch(2);
    if (rows.size() != 1)
        return std::nullopt; // gone, or no longer told apart from its twins
    if (byRrn) {
        // A record number the host gave to a new row after this one was deleted: nothing of
        // the row is left in it, so it is not the row.
        bool shared = false, compared = false;
        for (int col = 0; col < columnCount() && !shared; ++col) {
            if (col == m_rrnColumn || isFloating(m_columns.at(col)))
                continue;
            compared = true;
            shared = sameValue(rows.first().value(col), ch->original.value(col));
        }
        if (compared && !shared)
            return std::nullopt;
    }
    return rows.first();
}

void DataSet::discardChange(qint64 id, const std::optional<Row> &host)
{
    const int i = logIndex(id);
    if (i < 0)
        return;
    const Change ch = m_log.takeAt(i);
    const int row = rowOfBookmark(id);
    if (ch.kind == ChangeKind::Insert || !host) {
        // Never reached the host, or no longer there: nothing of it is shown.
        if (row >= 0) {
            m_visible.removeAt(row);
            if (m_current > row || m_current >= rowCount())
                --m_current;
        }
        return;
    }
    if (id >= InsertedBase)
        m_inserted[id - InsertedBase] = *host;
    else
        m_edited.insert(id, *host);
    showRow(id);
}

void DataSet::rebaseChange(qint64 id, const Row &host)
{
    const int i = logIndex(id);
    if (i < 0)
        return;
    Change &ch = m_log[i];
    if (ch.kind == ChangeKind::Modify) {
        // The fields the user changed go over the host's row; the others keep the host's values.
        Row mine = storedRow(id);
        Row merged = host;
        for (int col = 0; col < columnCount(); ++col)
            if (col != m_rrnColumn && !sameValue(mine.value(col), ch.original.value(col)))
                merged[col] = mine.value(col);
        if (id >= InsertedBase)
            m_inserted[id - InsertedBase] = merged;
        else
            m_edited.insert(id, merged);
    }
    ch.original = host;
}

} // namespace db
