// Makes the README's screenshots from the real windows on the embedded demo host, with the
// offscreen platform, in a data directory of its own: orvesta-screenshots OUTDIR.
#include "app/configform.h"
#include "app/firstrun.h"
#include "app/mainform.h"
#include "app/session.h"
#include "app/splash.h"
#include "sql/queryform.h"
#include "table/tableform.h"
#include "ui/sqleditor.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTreeWidget>
#include <cstdio>

namespace {

// Five fixed rounds of event processing let queued layout and paint work run before a grab; this
// does not wait until idle.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// On a failed write it reports the file on stderr and returns false, leaving the caller to decide.
bool save(QWidget &window, const QString &file)
{
    settle();
    if (window.grab().save(file))
        return true;
    std::fprintf(stderr, "Cannot write %s\n", qPrintable(file));
    return false;
}

// The demo alias open down to its files, the physical and SQL table folders expanded.
void expandDemo(QTreeWidget &tree)
{
    // Only the first item whose trimmed caption is "Demo" is handled; with no match, nothing is
    // expanded.
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        if ((*it)->text(0).trimmed() != QStringLiteral("Demo"))
            continue;
        for (QTreeWidgetItem *up = (*it)->parent(); up; up = up->parent())
            up->setExpanded(true);
        (*it)->setExpanded(true);
        // Events are processed after expanding the alias and before its children are read.
        settle();
        for (int f = 0; f < (*it)->childCount(); ++f)
            (*it)->child(f)->setExpanded(f < 2);
        tree.setCurrentItem(*it);
        return;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // Nothing of the user's is read or written: settings and data live in a temporary directory.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    // HOME and XDG_CONFIG_HOME both point at the temporary directory, so settings are written
    // under it.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    // The offscreen platform is used only when the caller has not chosen one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvesta"));
    QApplication::setOrganizationName(QStringLiteral("Delvane"));
    const QStringList args = QApplication::arguments();
    // The first argument is the output directory, with docs/images as the default.
    const QDir out(args.size() > 1 ? args.at(1) : QStringLiteral("docs/images"));
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "Cannot create %s\n", qPrintable(out.path()));
        return 1;
    }

    const QString dataDir = home.filePath(QStringLiteral("data"));
    QDir().mkpath(dataDir);
    registerDemoOnFirstRun(dataDir);
    Session session(dataDir);
    TSplash splash;
    TMainForm main(session);
    TConfigForm config(session.config(), session.AS400(), main, &main);
    // If startup fails, no screenshot is taken and the exit status is 1.
    if (!main.RunStartup(splash, config)) {
        std::fprintf(stderr, "The demo system did not start.\n");
        return 1;
    }
    main.resize(1200, 760);
    main.show();
    expandDemo(main.libTree());
    // `ok` collects the results; each later save comes before `&& ok`, so every screenshot is
    // still tried after a failure.
    bool ok = save(main, out.filePath(QStringLiteral("main-window.png")));

    main.action(QStringLiteral("ShowQuery"))->trigger();
    // The query form is looked up after the action has created it.
    auto *query = main.findChild<sql::TQueryForm *>();
    query->editor()->setText(QStringLiteral("select * from ORVDEMO.CUSTMAST"));
    query->action(QStringLiteral("runqry"))->trigger();
    main.mdiArea()->activeSubWindow()->showMaximized();
    ok = save(main, out.filePath(QStringLiteral("query-window.png"))) && ok;
    // The query window is closed before the table opens, so only one subwindow is left to maximize
    // next.
    main.mdiArea()->activeSubWindow()->close();
    settle();

    main.OpenTable(QStringLiteral("CUSTMAST"), QStringLiteral("ORVDEMO"), u'F', u'P', QStringLiteral("Customer master"));
    auto *table = main.findChild<table::TTableForm *>();
    // The data tab is made current before ViewData runs.
    table->PageControl->setCurrentWidget(table->TSData);
    table->action(QStringLiteral("ViewData"))->trigger();
    main.mdiArea()->activeSubWindow()->showMaximized();
    ok = save(main, out.filePath(QStringLiteral("table-window.png"))) && ok;
    // The exit status is 0 only if every image was written.
    return ok ? 0 : 1;
}
