#pragma once

#include <QTableView>

namespace ui {

class CellDelegate;
class DataSetModel;

// A grid over a DataSetModel that edits rows the way a data grid does: a row's edits go to
// the data set when the current row changes or the focus leaves the grid for another control
// of the window, Esc (outside a cell editor) drops them, and a value the field cannot hold
// keeps its editor open with the reason. With a read-only model it is a plain grid.
class DataGridView : public QTableView {
    Q_OBJECT

public:
    explicit DataGridView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    DataSetModel *dataModel() const;
    CellDelegate *cellDelegate() const { return m_delegate; }
    bool isEditing() const { return state() == EditingState; }
    // Puts the text of an open cell editor into the model and closes the editor; returns why
    // the field cannot hold it (the editor then stays open with the reason), empty otherwise.
    QString commitOpenEditor();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void currentRowLeft(const QModelIndex &current, const QModelIndex &previous);
    void focusMoved(QWidget *old, QWidget *now);
    bool contains(const QWidget *widget) const;

    CellDelegate *m_delegate;
};

// Widens the columns of a grid that are narrower than their titles (headings run longer than
// names, and over several lines); none is made narrower.
void widenToTitles(QTableView *grid);

} // namespace ui
