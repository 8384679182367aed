#pragma once

#include "db/columnlabels.h"
#include "db/connection.h"

#include <QBitArray>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

namespace db {

// Rows of a cursor, read in packets as a view asks for them.
//
// Fetched values live as bytes in one buffer per packet and are decoded on demand, so a
// large result costs little more than its data. Only edited rows are held as QVariants.
// Not thread-safe: whoever walks it on a worker thread owns it until the walk ends.
class DataSet {
public:
    enum class ChangeKind { Insert, Modify, Delete };

    struct Change {
        ChangeKind kind;
        qint64 id;    // the row's bookmark
        Row original; // values as last read or applied; empty for inserts
    };

    struct Conflict {
        int entry;    // index into changes() after the apply
        qint64 id;    // the row's bookmark
        QString message;
        bool refused; // the host refused the statement (message is its text), rather than it touching no row
    };

    explicit DataSet(std::unique_ptr<Cursor> cursor, int packetSize = 30);

    const QList<ColumnInfo> &columns() const { return m_columns; }
    int columnCount() const { return int(m_columns.size()); }
    // The catalogue's headings and texts of the columns, one per column (none: empty labels).
    void setLabels(const QList<ColumnLabel> &labels) { m_labels = labels; }
    ColumnLabel label(int col) const { return m_labels.value(col); }

    // Names the column holding each row's relative record number. It is hidden: kept out of
    // grids, exports and prints, never inserted or updated. -1: none.
    void setRrnColumn(int col) { m_rrnColumn = col >= 0 && col < columnCount() ? col : -1; }
    int rrnColumn() const { return m_rrnColumn; }
    bool isHidden(int col) const { return col == m_rrnColumn; }
    // The columns a user sees, in order; shownColumn maps the i-th of them to a column.
    QList<int> shownColumns() const;
    int shownColumn(int i) const { return m_rrnColumn >= 0 && i >= m_rrnColumn ? i + 1 : i; }

    // Rows read from the cursor so far.
    qint64 fetchedCount() const { return m_fetched; }
    // Rows shown: fetched and inserted ones, less deleted ones.
    int rowCount() const { return int(m_visible.size()); }
    bool atEnd() const { return m_atEnd; }

    // Reads one packet; returns the rows it added.
    int fetchMore();
    void fetchAll();
    // Reads packets until `row` exists or the cursor ends; true when it exists.
    bool ensureFetched(int row);

    QVariant value(int row, int col) const;
    Row rowValues(int row) const;
    QString displayText(int row, int col) const;

    void setDisplayFormats(const QList<QString> &formats) { m_formats = formats; }
    const QList<QString> &displayFormats() const { return m_formats; }
    int nativeSize(int col) const;

    // Bytes held by the packet buffers and their offset tables.
    qint64 storageBytes() const;

    int currentRow() const { return m_current; }
    // Clamped to the rows present; -1 when there are none.
    void setCurrentRow(int row);
    qint64 bookmark() const { return bookmarkOf(m_current); }
    qint64 bookmarkOf(int row) const;
    // Makes the bookmarked row current; false when it no longer exists.
    bool gotoBookmark(qint64 id);
    int rowOfBookmark(qint64 id) const;

    void setValue(int row, int col, const QVariant &value);
    // Appends a row; returns its index. Only its valid values and those set later with
    // setValue are sent when it is applied: the host's defaults fill the other fields.
    int insertRow(const Row &values = {});
    void deleteRow(int row);

    bool hasChanges() const { return !m_log.isEmpty(); }
    const QList<Change> &changes() const { return m_log; }
    // Drops the log and shows the values as they were before it.
    void cancelChanges();

    // One statement per log entry, values as parameters. A row is named by `keyFields`, else
    // by its relative record number (the column `rrnColumn`, or the one set by setRrnColumn)
    // together with the original values of every column but floating-point ones. A row with
    // no record number is changed only when those values match exactly one row, counted in
    // the same statement, so identical rows are never changed together. A statement that
    // touches no row is returned as a conflict and its entry stays in the log; applied entries
    // leave it; a statement the host refuses is a conflict with its message, and the apply goes on.
    QList<Conflict> applyChanges(Connection &c, const QString &qualifiedTable, const QStringList &keyFields = {},
                                 int rrnColumn = -1);

    // Reconciling one conflict, by the row's bookmark.
    const Change *changeOf(qint64 id) const;
    // The values the user gave the row (a deleted row's included); empty when it has no change.
    Row changeValues(qint64 id) const;
    // The row as the host holds it now: by its record number, else by its original values when
    // they match exactly one row. nullopt when it is gone (or an insert), also when its record
    // number now holds a row that shares no value with it (reused after a delete).
    std::optional<Row> hostRow(Connection &c, qint64 id, const QString &qualifiedTable) const;
    // Applies the row's change again: its conflict, or nullopt once applied.
    std::optional<Conflict> applyChange(Connection &c, qint64 id, const QString &qualifiedTable);
    // Drops the change; the row shows `host`, or leaves the view when there is none.
    void discardChange(qint64 id, const std::optional<Row> &host);
    // The host's row becomes the change's original, with the fields the user changed laid over
    // it, so that applying again overwrites the current row with the user's values.
    void rebaseChange(qint64 id, const Row &host);

private:
    struct Packet {
        qint64 first = 0; // id of its first row
        QByteArray data;
        QList<quint32> offsets; // start of each row in data
    };

    static constexpr qint64 InsertedBase = qint64(1) << 48;

    Row storedRow(qint64 id) const;
    QVariant storedValue(qint64 id, int col) const;
    const Packet &packetOf(qint64 id) const;
    int logIndex(qint64 id) const;
    void showRow(qint64 id);
    QString whereClause(const Row &original, qint64 id, const QStringList &keyFields, int rrnColumn,
                        const QString &table, Params &params) const;
    QString valuesMatch(const Row &original, qint64 id, int rrnColumn, Params &params) const;
    // The columns as a select list over correlation T, the record number as RRN(T).
    QString selectList(int rrnColumn) const;
    void adoptInserted(Connection &c, qint64 id, const QString &table, int rrnColumn);
    struct Outcome {
        bool applied;
        QString message;
        bool refused;
    };
    Outcome applyEntry(Connection &c, const Change &ch, const QString &table, const QStringList &keyFields,
                       int rrnColumn);
    QString conflictMessage(Connection &c, const Change &ch, const QStringList &keyFields, int rrnColumn,
                            const QString &table) const;

    std::unique_ptr<Cursor> m_cursor;
    QList<ColumnInfo> m_columns;
    QList<ColumnLabel> m_labels;
    int m_packetSize;
    bool m_atEnd = false;
    qint64 m_fetched = 0;
    QList<Packet> m_packets;
    QList<qint64> m_visible;     // ids of the rows shown, ascending; inserted ids sort last
    QHash<qint64, Row> m_edited; // fetched rows whose values differ from their packet
    QList<Row> m_inserted;       // by id - InsertedBase
    QList<QBitArray> m_insertedSet; // the fields given to each inserted row
    QList<Change> m_log;
    QList<QString> m_formats;
    int m_current = -1;
    int m_rrnColumn = -1;
};

} // namespace db
