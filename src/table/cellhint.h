#pragma once

#include <QLabel>

namespace table {

// A frameless tool-tip window that shows a cell dump in a fixed-pitch font. Lines wider than
// the hint may be are cut into blocks, so the characters stay over their hex digits.
class CellHint : public QLabel {
    Q_OBJECT

public:
    static constexpr int MaxWidth = 1000;

    explicit CellHint(QWidget *parent = nullptr);

    // Shows the lines (as cellViewLines gives them) with the top-left corner at `globalPos`.
    void showAt(const QPoint &globalPos, const QStringList &lines);
    // Shows text as it stands.
    void showAt(const QPoint &globalPos, const QString &text);
};

} // namespace table
