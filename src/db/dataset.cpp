/*
 * Stores a cursor's rows as compact byte packets and layers edits, inserts and deletes over them,
 * with a change log that can be rolled back. Each fetchMore call encodes one batch into a packet.
 * Rows are addressed by id: fetched rows count up from 0 and inserted ones from InsertedBase.
 * m_visible lists the shown ids in ascending order, which the binary searches rely on. Reads look
 * at inserted rows, then m_edited, then the packets; each changed row has at most one log entry,
 * holding its values from before the first change.
 */
#include "db/dataset.h"

#include "db/datasetsql.h"
#include "db/displayformat.h"

#include <QDataStream>
#include <QDate>
#include <QIODevice>
#include <QTime>
#include <algorithm>
#include <cstring>

namespace db {

using namespace datasetsql;

namespace {

// Cell layout in a packet buffer: one tag byte, then the value.
enum Tag : char { TagNull, TagText, TagInt, TagDouble, TagDate, TagTime, TagOther };

template <typename T> void put(QByteArray &out, T v)
{
    out.append(reinterpret_cast<const char *>(&v), sizeof v);
}

// memcpy rather than a cast, because values sit right after a one-byte tag and are often
// misaligned; p is moved past the value.
template <typename T> T take(const char *&p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    p += sizeof v;
    return v;
}

void putBytes(QByteArray &out, const QByteArray &bytes)
{
    put<quint32>(out, quint32(bytes.size()));
    out.append(bytes);
}

void encode(QByteArray &out, const QVariant &v)
{
    if (!v.isValid() || v.isNull()) {
        out.append(char(TagNull));
        return;
    }
    // Each tag's payload must match skip(): 8 bytes for integers, doubles and dates, 4 for times,
    // a quint32 length prefix for text and other values, nothing for NULL.
    switch (v.metaType().id()) {
    case QMetaType::QString:
        out.append(char(TagText));
        putBytes(out, v.toString().toUtf8());
        return;
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Short:
        out.append(char(TagInt));
        put<qint64>(out, v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        out.append(char(TagDouble));
        put<double>(out, v.toDouble());
        return;
    case QMetaType::QDate:
        out.append(char(TagDate));
        put<qint64>(out, v.toDate().toJulianDay());
        return;
    case QMetaType::QTime:
        out.append(char(TagTime));
        put<qint32>(out, v.toTime().msecsSinceStartOfDay());
        return;
    default: {
        // Not a type the host sends; kept whole rather than lost.
        QByteArray bytes;
        QDataStream s(&bytes, QIODevice::WriteOnly);
        s << v;
        out.append(char(TagOther));
        putBytes(out, bytes);
        return;
    }
    }
}

// Decodes the cell at p and moves p past it.
QVariant decode(const char *&p)
{
    const char tag = *p++;
    switch (tag) {
    case TagText: {
        const auto n = take<quint32>(p);
        const QString s = QString::fromUtf8(p, qsizetype(n));
        p += n;
        return s;
    }
    case TagInt:
        return take<qint64>(p);
    case TagDouble:
        return take<double>(p);
    case TagDate:
        return QDate::fromJulianDay(take<qint64>(p));
    case TagTime:
        return QTime::fromMSecsSinceStartOfDay(take<qint32>(p));
    case TagOther: {
        const auto n = take<quint32>(p);
        QVariant v;
        QDataStream s(QByteArray::fromRawData(p, qsizetype(n)));
        s >> v;
        p += n;
        return v;
    }
    default:
        return {};
    }
}

void skip(const char *&p)
{
    const char tag = *p++;
    switch (tag) {
    case TagText:
    case TagOther:
        p += take<quint32>(p);
        break;
    case TagInt:
    case TagDouble:
    case TagDate:
        p += 8;
        break;
    case TagTime:
        p += 4;
        break;
    default:
        break;
    }
}

} // namespace

// A packet size below 1 is raised to 1, since fetchMore uses it both as the batch size and to
// detect a short final batch.
DataSet::DataSet(std::unique_ptr<Cursor> cursor, int packetSize)
    : m_cursor(std::move(cursor)), m_columns(m_cursor->columns()), m_packetSize(std::max(1, packetSize)),
      m_atEnd(m_cursor->atEnd())
{
}

int DataSet::fetchMore()
{
    if (m_atEnd)
        return 0;
    const QList<Row> rows = m_cursor->fetch(m_packetSize);
    // A batch shorter than requested means no more rows, so no further fetch is tried even before
    // atEnd() says so.
    m_atEnd = m_cursor->atEnd() || rows.size() < m_packetSize;
    if (rows.isEmpty())
        return 0;
    Packet p;
    p.first = m_fetched;
    p.offsets.reserve(rows.size());
    for (const Row &r : rows) {
        p.offsets.append(quint32(p.data.size()));
        // Rows with fewer values than columns are padded with NULL cells, so every encoded row has
        // one cell per column, which skip relies on.
        for (int c = 0; c < m_columns.size(); ++c)
            encode(p.data, c < r.size() ? r.at(c) : QVariant());
    }
    p.data.squeeze();
    m_packets.append(std::move(p));

    // Fetched rows go before any inserted ones.
    const auto at = std::lower_bound(m_visible.begin(), m_visible.end(), InsertedBase);
    QList<qint64> ids(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        ids[i] = m_fetched + i;
    const qsizetype pos = at - m_visible.begin();
    // Example: visible ids 0, 1, 2, InsertedBase with the current row 3 (the inserted one) and a
    // batch of three rows gives 0 to 5, then InsertedBase, and the current row moves to 6 so it
    // stays on the inserted row.
    if (pos == m_visible.size()) {
        m_visible.append(ids);
    } else {
        m_visible.insert(pos, rows.size(), 0);
        std::copy(ids.begin(), ids.end(), m_visible.begin() + pos);
        if (m_current >= pos)
            m_current += int(rows.size());
    }
    m_fetched += rows.size();
    return int(rows.size());
}

void DataSet::fetchAll()
{
    while (!m_atEnd)
        fetchMore();
}

bool DataSet::ensureFetched(int row)
{
    while (row >= rowCount() && !m_atEnd)
        fetchMore();
    return row >= 0 && row < rowCount();
}

const DataSet::Packet &DataSet::packetOf(qint64 id) const
{
    // The packet holding id is the last one whose first id is not above it; id must belong to a
    // fetched row.
    const auto it =
        std::upper_bound(m_packets.begin(), m_packets.end(), id, [](qint64 v, const Packet &p) { return v < p.first; });
    return *(it - 1);
}

QVariant DataSet::storedValue(qint64 id, int col) const
{
    // Lookup order: inserted rows, then edited copies of fetched rows, then the packet as fetched.
    if (id >= InsertedBase)
        return m_inserted.at(id - InsertedBase).value(col);
    const auto e = m_edited.constFind(id);
    if (e != m_edited.constEnd())
        return e->value(col);
    const Packet &p = packetOf(id);
    const char *at = p.data.constData() + p.offsets.at(id - p.first);
    // Cells vary in length, so each earlier cell is skipped in turn to reach col.
    for (int c = 0; c < col; ++c)
        skip(at);
    return decode(at);
}

Row DataSet::storedRow(qint64 id) const
{
    if (id >= InsertedBase)
        return m_inserted.at(id - InsertedBase);
    const auto e = m_edited.constFind(id);
    if (e != m_edited.constEnd())
        return *e;
    const Packet &p = packetOf(id);
    const char *at = p.data.constData() + p.offsets.at(id - p.first);
    Row r;
    r.reserve(m_columns.size());
    for (int c = 0; c < m_columns.size(); ++c)
        r.append(decode(at));
    return r;
}

QVariant DataSet::value(int row, int col) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        return {};
    return storedValue(m_visible.at(row), col);
}

Row DataSet::rowValues(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return storedRow(m_visible.at(row));
}

QString DataSet::displayText(int row, int col) const
{
    if (col < 0 || col >= columnCount())
        return {};
    return formatDisplay(value(row, col), m_columns.at(col), m_formats.value(col));
}

int DataSet::nativeSize(int col) const
{
    return col >= 0 && col < columnCount() ? m_columns.at(col).nativeSize : 0;
}

qint64 DataSet::storageBytes() const
{
    qint64 n = 0;
    for (const Packet &p : m_packets)
        n += p.data.capacity() + p.offsets.capacity() * qint64(sizeof(quint32)) + qint64(sizeof(Packet));
    return n;
}

void DataSet::setCurrentRow(int row)
{
    m_current = rowCount() == 0 ? -1 : std::clamp(row, 0, rowCount() - 1);
}

qint64 DataSet::bookmarkOf(int row) const
{
    return row >= 0 && row < rowCount() ? m_visible.at(row) : -1;
}

int DataSet::rowOfBookmark(qint64 id) const
{
    // Valid because m_visible stays in ascending id order; a deleted row's id is not found.
    const auto it = std::lower_bound(m_visible.begin(), m_visible.end(), id);
    return it != m_visible.end() && *it == id ? int(it - m_visible.begin()) : -1;
}

bool DataSet::gotoBookmark(qint64 id)
{
    const int row = rowOfBookmark(id);
    if (row < 0)
        return false;
    m_current = row;
    return true;
}

int DataSet::logIndex(qint64 id) const
{
    for (int i = 0; i < m_log.size(); ++i)
        if (m_log.at(i).id == id)
            return i;
    return -1;
}

void DataSet::showRow(qint64 id)
{
    // Puts a hidden id back at its sorted place; a current row at or after that place moves down
    // one so it stays on the same row.
    const auto it = std::lower_bound(m_visible.begin(), m_visible.end(), id);
    if (it == m_visible.end() || *it != id) {
        const qsizetype pos = it - m_visible.begin();
        m_visible.insert(pos, id);
        if (m_current >= pos)
            ++m_current;
    }
}

void DataSet::setValue(int row, int col, const QVariant &value)
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        return;
    const qint64 id = m_visible.at(row);
    if (id >= InsertedBase) {
        Row &r = m_inserted[id - InsertedBase];
        // A NULL the user chose is sent, not left to the host's default.
        m_insertedSet[id - InsertedBase].setBit(col);
        if (sameValue(r.at(col), value))
            return;
        // A pending insert simply carries the new value; an applied one is now a host row.
        if (logIndex(id) < 0)
            m_log.append({ChangeKind::Modify, id, r});
        r[col] = value;
        return;
    }
    // The whole row is copied into m_edited; the log keeps it as it was before the first change,
    // and later edits of the same row add no entry.
    Row current = storedRow(id);
    if (sameValue(current.at(col), value))
        return;
    if (logIndex(id) < 0)
        m_log.append({ChangeKind::Modify, id, current});
    current[col] = value;
    m_edited.insert(id, current);
}

int DataSet::insertRow(const Row &values)
{
    Row r = values;
    r.resize(m_columns.size());
    // Only the values given, valid QVariants, are marked set.
    QBitArray set(r.size());
    for (qsizetype c = 0; c < r.size(); ++c)
        set.setBit(c, r.at(c).isValid());
    const qint64 id = InsertedBase + m_inserted.size();
    m_inserted.append(r);
    m_insertedSet.append(set);
    m_visible.append(id);
    m_log.append({ChangeKind::Insert, id, {}});
    return rowCount() - 1;
}

void DataSet::deleteRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    const qint64 id = m_visible.at(row);
    const int i = logIndex(id);
    if (i >= 0 && m_log.at(i).kind == ChangeKind::Insert) {
        m_log.removeAt(i); // never reached the host
    } else if (i >= 0) {
        m_log[i].kind = ChangeKind::Delete; // keeps the original of the modification
    } else {
        m_log.append({ChangeKind::Delete, id, storedRow(id)});
    }
    m_visible.removeAt(row);
    // Example: three rows with the current row 2, deleting row 2 moves it to 1; deleting an
    // earlier row moves it up one; deleting the current row elsewhere leaves it on the row that
    // followed.
    if (m_current > row || m_current >= rowCount())
        --m_current;
}

void DataSet::cancelChanges()
{
    // The current row is remembered by id, since removing inserts and restoring deletes shift row
    // numbers.
    const qint64 current = bookmark();
    for (const Change &ch : std::as_const(m_log)) {
        switch (ch.kind) {
        case ChangeKind::Insert: {
            const int row = rowOfBookmark(ch.id);
            if (row >= 0)
                m_visible.removeAt(row);
            break;
        }
        case ChangeKind::Modify:
        case ChangeKind::Delete:
            // Originals go where reads look first, m_inserted or m_edited, so the packets are
            // never rewritten.
            if (ch.id >= InsertedBase)
                m_inserted[ch.id - InsertedBase] = ch.original;
            else
                m_edited.insert(ch.id, ch.original);
            // Shows a deleted row again; a modified row is already visible and stays where it is.
            showRow(ch.id);
            break;
        }
    }
    m_log.clear();
    m_current = -1;
    // If the remembered row was a removed insert, the last row becomes current, or -1 when none
    // remain.
    if (!gotoBookmark(current))
        setCurrentRow(rowCount() - 1);
}

QList<int> DataSet::shownColumns() const
{
    QList<int> shown;
    for (int c = 0; c < columnCount(); ++c)
        if (!isHidden(c))
            shown << c;
    return shown;
}

} // namespace db
