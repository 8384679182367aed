/*
 * Works out which pages a table window shows from a file's kind and attribute letters. It removes
 * pages from the full set and then rebuilds the list in the fixed page order. The tab bar is
 * hidden only for kind S.
 */
#include "table/tabrules.h"

#include <QSet>

namespace table {

namespace {

const QList<Tab> AllTabs = {Tab::Fields, Tab::Data,     Tab::Members,  Tab::Logic, Tab::Cobol,
                            Tab::Dds,    Tab::Ddl,      Tab::Extended, Tab::Ddmf};

} // namespace

QList<Tab> visibleTabs(QChar kind, QChar attribute)
{
    QSet<Tab> shown(AllTabs.begin(), AllTabs.end());
    // The kind first, then the attribute; the Extended Info page is decided last.
    if (kind == u'L')
        shown.remove(Tab::Logic);
    if (kind == u'S')
        shown = {Tab::Members};
    shown.remove(Tab::Ddmf);
    if (attribute == u'A') {
        for (Tab t : {Tab::Fields, Tab::Cobol, Tab::Dds, Tab::Members, Tab::Ddl, Tab::Extended, Tab::Logic})
            shown.remove(t);
        shown.insert(Tab::Ddmf);
    } else if (attribute == u'L') {
        shown.remove(Tab::Logic);
    }
    // Extended is decided after the attribute, so kind L shows it even with attribute A, and every
    // other kind loses it.
    if (kind == u'L')
        shown.insert(Tab::Extended);
    else
        shown.remove(Tab::Extended);

    QList<Tab> out;
    for (Tab t : AllTabs)
        if (shown.contains(t))
            out << t;
    return out;
}

bool showsTabBar(QChar kind)
{
    return kind != u'S';
}

} // namespace table
