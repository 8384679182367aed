/*
 * Builds the "Update Error" dialog for one change the host refused: a label naming the change, the
 * host's message, a read-only grid of the row's fields, and one button per entry of Choices, in
 * that table's order. Each button stores its action in m_choice and accepts the dialog, so a
 * caller reads choice() after exec(). A dialog closed without pressing a button keeps the Skip
 * that m_choice starts with.
 */
#include "ui/reconciledialog.h"
#include "ui/helppage.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ui {

namespace {

// One button of the dialog: the action it stores, its object name, its caption with mnemonic, and
// its tool tip.
struct Choice {
    ReconcileAction action;
    const char *name;
    const char *caption;
    const char *hint;
};

constexpr Choice Choices[] = {
    {ReconcileAction::Skip, "B_Skip", "&Skip", "Leave this change pending and go on with the next"},
    {ReconcileAction::Overwrite, "B_Overwrite", "&Overwrite", "Write your values over the row as the host holds it now"},
    {ReconcileAction::Discard, "B_Discard", "&Discard", "Drop your change and show the host's row"},
    {ReconcileAction::Abort, "B_Abort", "&Abort", "Stop; this and the remaining changes stay pending"},
};

} // namespace

ReconcileDialog::ReconcileDialog(const ReconcileRequest &request, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ReconcileDialog"));
    setWindowTitle(QStringLiteral("Update Error"));
    ui::setHelpPage(this, QStringLiteral("reconcile.html"));
    auto *layout = new QVBoxLayout(this);

    auto *what = new QLabel(QStringLiteral("%1 of a row of %2 was not applied.").arg(request.change, request.table));
    what->setObjectName(QStringLiteral("L_Change"));
    layout->addWidget(what);
    auto *message = new QLabel(request.message);
    message->setObjectName(QStringLiteral("L_Message"));
    message->setWordWrap(true);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(message);

    auto *grid = new QTableWidget(int(request.fields.size()), 4, this);
    grid->setObjectName(QStringLiteral("FieldGrid"));
    grid->setHorizontalHeaderLabels({QStringLiteral("Field"), QStringLiteral("Your value"),
                                     QStringLiteral("Original value"), QStringLiteral("Current value")});
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int r = 0; r < request.fields.size(); ++r) {
        const ReconcileRequest::Field &f = request.fields.at(r);
        // When the host no longer has the row, every field's current-value cell reads "row
        // deleted" instead of the field's current text.
        const QString current = request.rowDeleted ? QStringLiteral("row deleted") : f.current;
        const QString cells[] = {f.name, f.mine, f.original, current};
        for (int c = 0; c < 4; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            // Fields whose values differ stand out.
            if (c > 0 && (f.mine != f.original || (!request.rowDeleted && f.current != f.original))) {
                // The name column stays plain, and a field's three value cells are bolded
                // together. A host-side difference no longer counts once the row is deleted.
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            grid->setItem(r, c, item);
        }
    }
    grid->resizeColumnsToContents();
    layout->addWidget(grid);

    auto *buttons = new QDialogButtonBox(this);
    for (const Choice &c : Choices) {
        // Every button takes ActionRole, so none of them rejects the dialog. The rule below
        // disables Overwrite only for a deleted row of a change other than Insert: a Delete whose
        // row is gone shows it greyed out, while an Insert keeps it enabled.
        auto *b = buttons->addButton(QString::fromLatin1(c.caption), QDialogButtonBox::ActionRole);
        b->setObjectName(QString::fromLatin1(c.name));
        b->setToolTip(QString::fromLatin1(c.hint));
        // A row the host no longer has cannot be overwritten.
        b->setEnabled(!(c.action == ReconcileAction::Overwrite && request.rowDeleted && request.change != u"Insert"));
        // The action is copied into the lambda, so each button stores its own value.
        const ReconcileAction action = c.action;
        connect(b, &QPushButton::clicked, this, [this, action] {
            m_choice = action;
            accept();
        });
    }
    layout->addWidget(buttons);
    // Fixed starting size in pixels; resizeColumnsToContents has already fitted the grid's columns
    // to their text.
    resize(640, 360);
}

} // namespace ui
