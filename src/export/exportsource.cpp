/*
 * Walks the rows of one export from one of two places: a cursor opened afresh on a statement and
 * read in packets, or a data set whose missing rows are fetched into it. open resets the walk and
 * returns the columns with the window's titles applied. next gives one row at a time and skips
 * unselected rows when asked. close ends the cursor.
 */
#include "export/exportsource.h"

#include "db/dataset.h"

#include <algorithm>

namespace dataexport {

namespace {

constexpr int FetchSize = 500;

} // namespace

QList<db::ColumnInfo> ExportSource::titled(QList<db::ColumnInfo> columns) const
{
    // Titles past the last column are ignored.
    for (qsizetype c = 0; c < columns.size() && c < m_titles.size(); ++c)
        if (!m_titles[c].isEmpty())
            columns[c].name = m_titles[c];
    return columns;
}

CursorSource::CursorSource(db::Connection &connection, const QString &statement, int hiddenColumn)
    : m_connection(connection), m_statement(statement), m_hidden(hiddenColumn)
{
}

CursorSource::~CursorSource()
{
    close();
}

QList<db::ColumnInfo> CursorSource::open(bool selectedOnly)
{
    close();
    m_selectedOnly = selectedOnly;
    m_packet.clear();
    m_next = 0;
    m_position = 0;
    m_cursor = m_connection.openCursor(m_statement);
    QList<db::ColumnInfo> columns = m_cursor->columns();
    // A hidden index outside the columns is forgotten, so the selection is then matched by
    // position.
    if (m_hidden >= 0 && m_hidden < columns.size())
        columns.removeAt(m_hidden);
    else
        m_hidden = -1;
    return titled(columns);
}

bool CursorSource::take(const db::Row &row, qint64 position) const
{
    if (!m_selectedOnly)
        return true;
    if (m_hidden < 0)
        return m_selection.contains(position);
    const QVariant key = row.value(m_hidden);
    // A row whose key is null or invalid is never taken.
    return key.isValid() && !key.isNull() && m_selection.contains(key.toLongLong());
}

bool CursorSource::next(db::Row &row)
{
    if (!m_cursor)
        return false;
    for (;;) {
        if (m_next == m_packet.size()) {
            // atEnd is checked first so that an ended cursor is not fetched again; an empty packet
            // ends the walk.
            m_packet = m_cursor->atEnd() ? QList<db::Row>() : m_cursor->fetch(FetchSize);
            m_next = 0;
            if (m_packet.isEmpty())
                return false;
        }
        db::Row &candidate = m_packet[m_next++];
        if (!take(candidate, m_position++))
            continue;
        // The row is moved out of the packet, which is safe because each packet row is read only
        // once.
        row = std::move(candidate);
        if (m_hidden >= 0)
            row.removeAt(m_hidden);
        return true;
    }
}

void CursorSource::close()
{
    if (!m_cursor)
        return;
    try {
        m_cursor->close();
    } catch (const std::exception &) {
        // The cursor goes with its job anyway; closing must not hide the export's outcome.
    }
    m_cursor.reset();
    m_packet.clear();
}

void DataSetSource::setSelection(const QList<int> &rows)
{
    m_selection = rows;
    // Sorted and without duplicates, so the walk follows the data set's order and gives each row
    // once.
    std::sort(m_selection.begin(), m_selection.end());
    m_selection.erase(std::unique(m_selection.begin(), m_selection.end()), m_selection.end());
}

QList<db::ColumnInfo> DataSetSource::open(bool selectedOnly)
{
    m_selectedOnly = selectedOnly;
    m_next = 0;
    m_shown = m_data.shownColumns();
    QList<db::ColumnInfo> columns;
    for (int col : m_shown)
        columns << m_data.columns().at(col);
    return titled(columns);
}

bool DataSetSource::next(db::Row &row)
{
    int at = int(m_next);
    if (m_selectedOnly) {
        if (m_next >= m_selection.size())
            return false;
        at = m_selection.at(m_next);
    }
    // Rows not read yet are read into the data set, a packet at a time.
    if (!m_data.ensureFetched(at))
        return false;
    ++m_next;
    row.clear();
    row.reserve(m_shown.size());
    for (int col : m_shown)
        row << m_data.value(at, col);
    return true;
}

} // namespace dataexport
