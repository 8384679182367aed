#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace qb {

inline const QString AlreadyInserted = QStringLiteral("This table is already inserted.");
inline const QString AlreadyLinked = QStringLiteral("These tables are already linked.");
inline const QString AllFields = QStringLiteral("*");

// The operators and join types a link offers, by index; the model file keeps the indexes.
inline const QStringList OperatorTexts{QStringLiteral("="),  QStringLiteral("<"),  QStringLiteral(">"),
                                       QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>")};
inline const QStringList JoinTypeNames{QStringLiteral("Inner"), QStringLiteral("Left Outer"),
                                       QStringLiteral("Right Outer"), QStringLiteral("Full Outer")};

// The values of the grid rows the menus set; anything else in these rows is not a column.
inline const QString ShowValue = QStringLiteral("Show");
inline const QString GroupValue = QStringLiteral("Group");
inline const QStringList SortValues{QString(), QStringLiteral("Asc"), QStringLiteral("Desc")};
inline const QStringList FunctionValues{QString(),           QStringLiteral("Avg"), QStringLiteral("Count"),
                                        QStringLiteral("Max"), QStringLiteral("Min"), QStringLiteral("Sum")};
inline const QStringList GridRowTitles{QStringLiteral("Field"),    QStringLiteral("Table"), QStringLiteral("Show"),
                                       QStringLiteral("Sort"),     QStringLiteral("Function"),
                                       QStringLiteral("Group"),    QStringLiteral("Where")};

struct Field {
    QString name;
    bool checked = false;
};

// A table box. Its alias number is its key: numbers are never reused in one model.
struct Box {
    int id = 0;
    QString name; // as QualifyTable made it
    int left = 0;
    int top = 0;
    QList<Field> fields; // "*" first once the columns are read

    QString alias() const { return QStringLiteral("TAB") + QString::number(id); }
    QString caption() const { return name + QStringLiteral(" : ") + alias(); }
    int fieldIndex(const QString &fieldName) const;
};

struct Link {
    int box1 = 0; // box ids
    int field1 = 0;
    int box2 = 0;
    int field2 = 0;
    QString fieldName1;
    QString fieldName2;
    int op = 0;   // into OperatorTexts
    int join = 0; // into JoinTypeNames

    bool sameAs(const Link &other) const;
};

// One column of the grid; the box is by id, the Table row is that box's name.
struct Column {
    int box = 0;
    QString field;
    QString show = ShowValue;
    QString sort;
    QString function;
    QString group;
    QString where;
};

// The query of one builder window: boxes in placing order, links, grid columns, and the
// alias counter, which only ever counts up (New Model keeps it). Each gesture is one call;
// one that the user must hear about returns the message to show, else an empty text.
// Indexes out of range are ignored, so a stale index from a window never corrupts the model.
class QueryModel {
public:
    const QList<Box> &boxes() const { return m_boxes; }
    const QList<Link> &links() const { return m_links; }
    const QList<Column> &columns() const { return m_columns; }
    const Box *box(int id) const;
    const Box *boxNamed(const QString &name) const;
    int nextAliasNumber() const { return m_nextAlias; }

    // Placing a table: a new box at (left, top) with the next alias, without fields yet;
    // the message instead when a box of that name is there.
    struct Placed {
        int id = 0; // 0 when not placed
        QString message;
    };
    Placed placeBox(const QString &name, int left, int top);
    // The box's field list as LoadColumns gave it ("*" first), check marks all off.
    void setFields(int boxId, const QStringList &fields);
    void moveBox(int boxId, int left, int top);

    void checkField(int boxId, int field);
    void uncheckField(int boxId, int field);
    void selectAll(int boxId);
    void unselectAll(int boxId);
    void unlinkBox(int boxId);
    void closeBox(int boxId);
    // Dragging field1 of box1 onto field2 of box2.
    QString linkFields(int box1, int field1, int box2, int field2);
    void setLinkOptions(int link, int op, int join);
    void removeLink(int link);
    // Dragging a field onto grid column `at` (0-based; the count of columns appends).
    void dropFieldOnGrid(int boxId, int field, int at);
    void removeColumn(int column);
    void toggleShow(int column);
    void setSort(int column, const QString &sort);
    void setFunction(int column, const QString &function);
    void toggleGroup(int column);
    void setWhere(int column, const QString &text);

    // New Model: boxes, links and columns go; the alias count stays.
    void clear();

    // For the model file reader: a check mark alone, a link as given, a column as given.
    void setChecked(int boxId, int field, bool checked);
    void appendLink(const Link &link) { m_links.append(link); }
    void insertColumn(int at, const Column &column);

    // Grid cell text, rows as in GridRowTitles.
    QString cell(int column, int row) const;

private:
    Box *mutableBox(int id);
    bool hasColumn(int boxId, const QString &field) const;
    void addColumn(int boxId, const QString &field, int at);
    void removeColumnsOf(int boxId, const QString &field);
    bool validColumn(int column) const { return column >= 0 && column < m_columns.size(); }

    QList<Box> m_boxes;
    QList<Link> m_links;
    QList<Column> m_columns;
    int m_nextAlias = 1;
};

} // namespace qb
