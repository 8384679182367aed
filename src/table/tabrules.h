#pragma once

#include <QChar>
#include <QList>

namespace table {

// The pages of a table window, in page order.
enum class Tab { Fields, Data, Members, Logic, Cobol, Dds, Ddl, Extended, Ddmf };

// The pages a file of this kind and attribute shows, in page order. A source file shows the
// member list alone, without a tab bar (see showsTabBar).
QList<Tab> visibleTabs(QChar kind, QChar attribute);
bool showsTabBar(QChar kind);

} // namespace table
