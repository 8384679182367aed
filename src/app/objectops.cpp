/*
 * Carries out the main window's actions on the library tree's selected file, plus its host
 * utilities and text viewers. The constructor connects each member to the window action of the
 * same name. Most operations start from selectedObject(), which accepts only a level-3 node, and
 * read the library and object names from it. They then ask the user, either with a confirmation or
 * through askNewNames and the TNewNames dialog. Next they run one host command or statement
 * through the Session, built with host::Format over a command template. Finally they bring the
 * tree in line by editing, deleting or reloading nodes.
 */
#include "app/objectops.h"

#include "app/aliastree.h"
#include "app/mainform.h"
#include "app/newnames.h"
#include "app/remotecmd.h"
#include "app/searchobjectform.h"
#include "client/datadir.h"
#include "host/commandrunner.h"
#include "host/mas400.h"
#include "output/sourceviewer.h"
#include "sql/queryform.h"
#include "sqltext/quoting.h"
#include "ui/prompt.h"
#include "ui/sqleditor.h"

#include <QAction>
#include <QPointer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTime>
#include <QTreeWidget>

namespace {

// The statement word of a drop by the file's attribute letter; "Others" are not dropped.
QString dropWord(QChar attribute)
{
    // Only the letters listed give a word. Any other attribute yields an empty word, which
    // dropStatement turns into an empty statement, so Drop then runs nothing.
    switch (attribute.unicode()) {
    case 'A':
        return QStringLiteral("ALIAS");
    case 'L':
        return QStringLiteral("VIEW");
    case 'P':
    case 'S':
    case 'T':
        return QStringLiteral("TABLE");
    default:
        return {};
    }
}

// The object name is the node's caption with surrounding blanks removed, and Renameobj writes a
// new name back trimmed the same way.
QString objectOf(QTreeWidgetItem *node)
{
    return node->text(0).trimmed();
}

} // namespace

// The main form is the QObject parent, so these operations live as long as the window.
// m_textDirectory starts at the text directory derived from the application's own folder, and
// setTextDirectory can replace it before Readme or License runs.
TObjectOps::TObjectOps(TMainForm &main, Session &session, TAliasTree &tree)
    : QObject(&main), m_main(main), m_session(session), m_tree(tree),
      m_textDirectory(client::textDirectory(QCoreApplication::applicationDirPath()))
{
    // Each entry pairs an action's object name with the member it triggers. The loop looks the
    // action up by that name, enables it, and connects it to a lambda that captures the member
    // pointer, so all thirteen are wired alike.
    const std::pair<const char *, void (TObjectOps::*)()> actions[] = {
        {"Drop", &TObjectOps::Drop},
        {"Renameobj", &TObjectOps::Renameobj},
        {"MoveObj", &TObjectOps::MoveObj},
        {"CopyObj", &TObjectOps::CopyObj},
        {"ChangeObjDesc", &TObjectOps::ChangeObjDesc},
        {"CreateQuery", &TObjectOps::CreateQuery},
        {"Details", &TObjectOps::Details},
        {"SearchObject", &TObjectOps::SearchObject},
        {"ClearQTemp", &TObjectOps::ClearQTemp},
        {"RmtTimeLocal", &TObjectOps::RmtTimeLocal},
        {"RunRmtCmd", &TObjectOps::RunRmtCmd},
        {"Readme", &TObjectOps::Readme},
        {"License", &TObjectOps::License},
    };
    for (const auto &[name, method] : actions) {
        QAction *a = m_main.action(QString::fromLatin1(name));
        a->setEnabled(true);
        connect(a, &QAction::triggered, this,
                [this, method] { ui::guarded(&m_main, [this, method] { (this->*method)(); }); });
    }
}

// ApplyNaming converts the pattern before the names are filled in, so the text around %1 and %2
// follows sqlNaming while the library and object text are left as they are.
QString TObjectOps::dropQuestion(const QString &library, const QString &object, bool sqlNaming)
{
    return host::ApplyNaming(QStringLiteral("Delete object %1.%2 ?"), sqlNaming).arg(library, object);
}

QString TObjectOps::dropStatement(QChar attribute, const QString &library, const QString &object, bool sqlNaming)
{
    // Example: attribute 'L' gives VIEW, and the Drop template receives VIEW, then the library and
    // object as identifier text. Attribute 'X' returns an empty statement.
    const QString word = dropWord(attribute);
    if (word.isEmpty())
        return {};
    // The names are put in after the conversion, so that nothing in them is converted.
    return host::Format(host::ApplyNaming(host::TemplateText(host::CommandTemplate::Drop), sqlNaming),
                        {word, sqltext::identifierText(library), sqltext::identifierText(object)});
}

QTreeWidgetItem *TObjectOps::selectedObject() const
{
    QTreeWidgetItem *node = m_main.libTree().currentItem();
    // A selected library or alias node, or no selection at all, gives nullptr, and each operation
    // then returns without doing anything.
    return node && TAliasTree::levelOf(node) == 3 ? node : nullptr;
}

void TObjectOps::open(QTreeWidgetItem *node)
{
    // The raw caption is passed rather than the trimmed objectOf text, together with the kind,
    // attribute and description kept in the node's roles.
    m_main.OpenTable(node->text(0), TAliasTree::LibraryOfNode(node), node->data(0, TAliasTree::KindRole).toChar(),
                     node->data(0, TAliasTree::AttributeRole).toChar(),
                     node->data(0, TAliasTree::DescriptionRole).toString());
}

void TObjectOps::Drop()
{
    QTreeWidgetItem *node = selectedObject();
    if (!node)
        return;
    const QString library = TAliasTree::LibraryOfNode(node);
    const QString object = objectOf(node);
    const bool sqlNaming = m_session.sqlNaming();
    // The question is asked before the attribute is looked at. A confirmed drop of a kind without
    // a drop word therefore still ends without running a statement.
    if (!ui::confirm(&m_main, dropQuestion(library, object, sqlNaming)))
        return;
    const QChar attribute = node->data(0, TAliasTree::AttributeRole).toChar();
    const QString statement = dropStatement(attribute, library, object, sqlNaming);
    if (statement.isEmpty())
        return;
    m_session.RunStatement(statement);
    if (attribute == u'A') {
        delete node; // nothing is built over an alias
        return;
    }
    // The host dropped the logical files and views built over it too, in whatever library:
    // every loaded alias is read again.
    QList<QTreeWidgetItem *> loaded;
    // The loaded aliases are collected first and refreshed only after the walk, which keeps the
    // iteration over the tree apart from the refreshes that may rebuild alias nodes. Only aliases
    // whose LoadedRole is true are read again.
    QTreeWidget &tree = m_main.libTree();
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        for (int a = 0; a < tree.topLevelItem(i)->childCount(); ++a)
            if (QTreeWidgetItem *alias = tree.topLevelItem(i)->child(a); alias->data(0, TAliasTree::LoadedRole).toBool())
                loaded << alias;
    for (QTreeWidgetItem *alias : loaded)
        m_tree.RefreshAlias(alias);
}

TObjectOps::Target TObjectOps::selectedTarget() const
{
    QTreeWidgetItem *node = selectedObject();
    // An empty Target carries a null node, and every caller tests it before using the names.
    return node ? Target{node, TAliasTree::LibraryOfNode(node), objectOf(node)} : Target{};
}

bool TObjectOps::askNewNames(const Target &target, const QString &title, bool converted, int panels,
                             TNewNames::Values &values)
{
    // Example: title "Move Object", library MYLIB and object ORDERS give "Move Object
    // MYLIB.ORDERS" when converted is false. When converted is true, the pattern first goes
    // through the runner's ApplyNaming, and only then are the names put in.
    const QString pattern = title + QStringLiteral(" %1.%2");
    const QString caption =
        (converted ? m_session.runner().ApplyNaming(pattern) : pattern).arg(target.library, target.object);
    return TNewNames::ask(&m_main, caption, TNewNames::Panels(panels), values);
}

void TObjectOps::Renameobj()
{
    const Target t = selectedTarget();
    TNewNames::Values values;
    // values starts empty, so the name panel opens blank. The short-circuit keeps the dialog from
    // opening when no object is selected.
    if (!t.node || !askNewNames(t, QStringLiteral("Rename Object"), true, TNewNames::NamePanel, values))
        return;
    // The command is sent before the caption changes, so if it raises, the tree still shows the
    // old name.
    m_session.RunHostCommand(host::Format(host::CommandTemplate::RenameFile, {t.library, t.object, values.name}));
    t.node->setText(0, values.name.trimmed());
}

void TObjectOps::MoveObj()
{
    const Target t = selectedTarget();
    TNewNames::Values values;
    if (!t.node || !askNewNames(t, QStringLiteral("Move Object"), true, TNewNames::LibraryPanel, values))
        return;
    m_session.RunHostCommand(host::Format(host::CommandTemplate::MoveFile, {t.library, t.object, values.library}));
    // The moved file has left this alias's library, so its node is removed instead of the alias
    // being read again.
    delete t.node;
}

void TObjectOps::CopyObj()
{
    const Target t = selectedTarget();
    if (!t.node)
        return;
    // The name and library start as the source's own, so the user changes only what should differ.
    TNewNames::Values values{t.object, t.library, QString()};
    // The caption always uses ".", whatever the naming.
    if (!askNewNames(t, QStringLiteral("Copy Object"), false, TNewNames::NamePanel | TNewNames::LibraryPanel, values))
        return;
    // Unlike the rename and move templates, this one takes the object before the library.
    m_session.RunHostCommand(
        host::Format(host::CommandTemplate::CopyFile, {t.object, t.library, values.library, values.name}));
    // Only the alias holding the source node is reloaded, whatever target library the user chose.
    m_tree.RefreshAlias(TAliasTree::AliasNodeOf(t.node));
}

void TObjectOps::ChangeObjDesc()
{
    const Target t = selectedTarget();
    if (!t.node)
        return;
    // Only the description panel is shown, and it opens with the node's current description.
    TNewNames::Values values{QString(), QString(), t.node->data(0, TAliasTree::DescriptionRole).toString()};
    if (!askNewNames(t, QStringLiteral("Change Description for"), true, TNewNames::DescriptionPanel, values))
        return;
    // The text stays a literal: its quotes are doubled inside the command.
    m_session.RunHostCommand(host::Format(host::CommandTemplate::ChangeDescription,
                                          {t.library, t.object, sqltext::quoteLiteral(values.description)}));
    // Only what the host took is shown.
    const QString stored = values.description.left(50).leftJustified(50, u' ');
    // Example: a 60-character text keeps its first 50 characters, and a 10-character one is padded
    // with 40 spaces. The role keeps the padded form, while the tooltip shows it trimmed.
    t.node->setData(0, TAliasTree::DescriptionRole, stored);
    t.node->setToolTip(0, stored.trimmed());
}

void TObjectOps::CreateQuery()
{
    QTreeWidgetItem *node = selectedObject();
    if (!node)
        return;
    const QString library = TAliasTree::LibraryOfNode(node);
    const QString object = objectOf(node);
    // The busy scope lasts until the end of the method, which covers opening the query window.
    ui::BusyScope busy(m_session);
    // The separator comes from runner(), which first sets the runner's naming from the session, so
    // the text follows the naming in use.
    const QString text = QStringLiteral("Select * from ") + library + m_session.runner().NamingSeparator() + object;
    m_main.ShowQuery()->editor()->setText(text);
}

void TObjectOps::Details()
{
    QTreeWidgetItem *node = selectedObject();
    // A node whose library is empty is not opened.
    if (node && !TAliasTree::LibraryOfNode(node).isEmpty())
        open(node);
}

void TObjectOps::SearchObject()
{
    QTreeWidget &tree = m_main.libTree();
    // The form is modal and the tree outlives it. Its callback selects the node in the tree, then
    // opens it inside ui::guarded with the main window.
    TSearchObjectForm form(
        tree,
        [this, &tree](QTreeWidgetItem *node) {
            tree.setCurrentItem(node);
            ui::guarded(&m_main, [this, node] { open(node); });
        },
        &m_main);
    form.exec();
}

void TObjectOps::ClearQTemp()
{
    // An upload or a source read works in QTEMP while it lets events run: clearing it then
    // would pull its work file away, so the clear waits until that has finished.
    QPointer<TObjectOps> self(this);
    m_session.runner().WhenMemberAliasFree([self] {
        // self is null when the operations object was destroyed before the callback ran, and then
        // nothing is done.
        if (!self)
            return;
        // Another upload or read may have taken the work member before this ran: wait again.
        if (self->m_session.runner().memberAliasBusy()) {
            self->ClearQTemp();
            return;
        }
        ui::guarded(&self->m_main, [&self] {
            self->m_session.RunHostCommand(host::Format(host::CommandTemplate::ClearLibrary, {host::TempLibrary}));
        });
    });
}

void TObjectOps::RmtTimeLocal()
{
    // The local clock is sent to the host ten times, each time read anew and formatted as six
    // digits inside a quoted literal. For example, 14:05:09 becomes '140509'.
    for (int i = 0; i < 10; ++i) {
        const QString now = sqltext::quoteLiteral(QTime::currentTime().toString(QStringLiteral("hhmmss")));
        host::RunRemoteCommand(m_session.AS400(), host::Format(host::CommandTemplate::SetHostTime, {now}));
    }
}

void TObjectOps::RunRmtCmd()
{
    // The first runner goes to the host object's remote command system and the second to the
    // session's host command, matching the dialog's native and SQL-context modes.
    TRemoteCmd dialog([this](const QString &command) { host::RunRemoteCommand(m_session.AS400(), command); },
                      [this](const QString &command) { m_session.RunHostCommand(command); }, &m_main);
    dialog.exec();
}

void TObjectOps::showText(const QString &fileName, const QString &caption)
{
    // The file is looked up inside m_textDirectory. If it cannot be opened, the error shows the
    // path with native separators and Qt's error text, and no viewer opens.
    QFile file(QDir(m_textDirectory).filePath(fileName));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ui::showError(&m_main, QStringLiteral("Cannot open %1: %2").arg(QDir::toNativeSeparators(file.fileName()),
                                                                          file.errorString()));
        return;
    }
    // The text is read as UTF-8 and cut at each newline. A final newline leaves an empty last
    // piece, which is dropped, so "a\nb\n" gives two lines.
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    TViewSource viewer(caption, lines, &m_main, &m_session);
    viewer.exec();
}

void TObjectOps::Readme()
{
    showText(QStringLiteral("Readme.txt"), QStringLiteral("Readme file"));
}

void TObjectOps::License()
{
    showText(QStringLiteral("License.txt"), QStringLiteral("LICENSE AGREEMENT"));
}
