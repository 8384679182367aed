/*
 * Holds the builder's library name, statement text and open result, and hands table naming and
 * column loading to free functions along with its naming flag. OpenResult builds a data set over a
 * cursor on the statement, in packets of PacketRows rows. Each time a result opens or closes, the
 * engine emits resultChanged so that views can rebind. PickLibrary offers the aliases in a dialog
 * that does not block, and emits libraryPicked when it closes with either button.
 */
#include "qbform/qbengine.h"
#include "ui/helppage.h"

#include "db/dataset.h"
#include "qbuilder/tablename.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qb {

namespace {
// The packet size given to each new DataSet, in rows.
constexpr int PacketRows = 30;
}

TOQBEngineMODBC::TOQBEngineMODBC(db::Connection &connection, bool sqlNaming, QObject *parent)
    : QObject(parent), m_connection(connection), m_sqlNaming(sqlNaming)
{
}

TOQBEngineMODBC::~TOQBEngineMODBC() = default;

// Any call closes the open result, even one that repeats the current name, so no rows from an
// earlier library stay on show.
void TOQBEngineMODBC::SetDatabaseName(const QString &name)
{
    m_databaseName = name;
    CloseResult();
}

QString TOQBEngineMODBC::QualifyTable(const QString &file, const QString &library) const
{
    return qb::QualifyTable(file, library, m_sqlNaming);
}

ColumnRead TOQBEngineMODBC::LoadColumns(const QString &name) const
{
    return qb::LoadColumns(m_connection, m_sqlNaming, name);
}

// The combo's item data holds the library and its text holds the alias, so OK stores the library.
// OK and Cancel both end in libraryPicked, so the form's OpenLibrary runs either way.
// WA_DeleteOnClose frees the dialog once it closes, so the returned pointer is only good while it
// is open.
QWidget *TOQBEngineMODBC::PickLibrary(QWidget *parent)
{
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("TOQBDBForm"));
    dialog->setWindowTitle(QStringLiteral("Select Database"));
    ui::setHelpPage(dialog, QStringLiteral("builder.html"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(QStringLiteral("Select Library"), dialog));
    auto *combo = new QComboBox(dialog);
    combo->setObjectName(QStringLiteral("ComboDB"));
    for (const AliasChoice &a : m_aliases)
        combo->addItem(a.alias, a.library);
    combo->setEnabled(!m_aliases.isEmpty());
    layout->addWidget(combo);
    auto *buttons = new QDialogButtonBox(dialog);
    buttons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("OkButton"));
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("CancelButton"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    connect(dialog, &QDialog::accepted, this, [this, combo] {
        // An empty list leaves the library as it was.
        if (combo->currentIndex() >= 0)
            SetDatabaseName(combo->currentData().toString());
        emit libraryPicked();
    });
    connect(dialog, &QDialog::rejected, this, &TOQBEngineMODBC::libraryPicked);
    dialog->open();
    return dialog;
}

// The old result is closed first, so listeners see nullptr before the new set arrives. If
// openCursor fails, m_result stays null and resultChanged is not emitted again.
void TOQBEngineMODBC::OpenResult()
{
    CloseResult();
    m_result = std::make_unique<db::DataSet>(m_connection.openCursor(m_statement), PacketRows);
    emit resultChanged();
}

void TOQBEngineMODBC::CloseResult()
{
    // With no result there is nothing to announce, so no signal is sent.
    if (!m_result)
        return;
    // Views let go of the rows before they go.
    std::unique_ptr<db::DataSet> old = std::move(m_result);
    // ResultSet() already returns nullptr during the emit, while `old` keeps the rows alive until
    // the function returns.
    emit resultChanged();
}

} // namespace qb
