#pragma once

#include <QMimeData>
#include <QString>
#include <optional>

namespace qb {

// What a drag from the library tree carries, so that the builder takes file nodes without
// knowing the tree: the node's library, its caption and its level (3 for a file).
inline const QString TableDragMime = QStringLiteral("application/x-orvesta-tree-node");

struct TableDrag {
    QString library;
    QString file;
    int level = 0;
};

inline void setTableDrag(QMimeData &data, const TableDrag &drag)
{
    data.setData(TableDragMime, (QString::number(drag.level) + u'\n' + drag.library + u'\n' + drag.file).toUtf8());
}

inline std::optional<TableDrag> tableDrag(const QMimeData *data)
{
    if (!data || !data->hasFormat(TableDragMime))
        return std::nullopt;
    const QStringList parts = QString::fromUtf8(data->data(TableDragMime)).split(u'\n');
    if (parts.size() != 3)
        return std::nullopt;
    return TableDrag{parts[1], parts[2], parts[0].toInt()};
}

} // namespace qb
