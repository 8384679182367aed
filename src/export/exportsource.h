#pragma once

#include "db/connection.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

namespace db {
class DataSet;
}

namespace dataexport {

// The rows of one export as the window they come from gives them: its columns, a walk from
// the first row, and the rows the user selected there. No widget: each window fills in the
// selection from its grid.
class ExportSource {
public:
    virtual ~ExportSource() = default;
    // Whether the user selected rows in the window ("Only selected rows" is offered then).
    virtual bool hasSelection() const = 0;
    // Starts a walk from the first row; `selectedOnly` keeps to the selected rows. Returns the
    // columns the rows carry. Host errors are thrown as they are.
    virtual QList<db::ColumnInfo> open(bool selectedOnly) = 0;
    // The next row into `row`; false at the end.
    virtual bool next(db::Row &row) = 0;
    // Ends the walk, however it went.
    virtual void close() {}

    // The header row's text of each column the rows carry, in their order (the window's
    // titles); a missing or empty one keeps the column's name.
    void setTitles(const QStringList &titles) { m_titles = titles; }

protected:
    QList<db::ColumnInfo> titled(QList<db::ColumnInfo> columns) const;

private:
    QStringList m_titles;
};

// A fresh cursor on a statement: the rows as the host holds them now, in the statement's
// order. A hidden column (the record number) is read but left out of the rows.
class CursorSource : public ExportSource {
public:
    CursorSource(db::Connection &connection, const QString &statement, int hiddenColumn = -1);
    ~CursorSource() override;

    // The selected rows: values of the hidden column when there is one, else positions in the
    // statement's order (0 for the first row).
    void setSelection(const QSet<qint64> &keys) { m_selection = keys; }

    bool hasSelection() const override { return !m_selection.isEmpty(); }
    QList<db::ColumnInfo> open(bool selectedOnly) override;
    bool next(db::Row &row) override;
    void close() override;

private:
    bool take(const db::Row &row, qint64 position) const;

    db::Connection &m_connection;
    QString m_statement;
    int m_hidden;
    QSet<qint64> m_selection;
    bool m_selectedOnly = false;
    std::unique_ptr<db::Cursor> m_cursor;
    QList<db::Row> m_packet;
    qsizetype m_next = 0;
    qint64 m_position = 0;
};

// The rows of a data set from its first, reading the packets it lacks into it, so that each
// row is held once. Its hidden column is left out.
class DataSetSource : public ExportSource {
public:
    explicit DataSetSource(db::DataSet &data) : m_data(data) {}

    // The selected rows, as indexes of the data set's rows.
    void setSelection(const QList<int> &rows);

    bool hasSelection() const override { return !m_selection.isEmpty(); }
    QList<db::ColumnInfo> open(bool selectedOnly) override;
    bool next(db::Row &row) override;

private:
    db::DataSet &m_data;
    QList<int> m_selection; // ascending
    QList<int> m_shown;
    bool m_selectedOnly = false;
    qsizetype m_next = 0;
};

} // namespace dataexport
