// Long SQL names of tables and columns and the system names IBM i gives them.
#include "emulator/sqllongnames.h"

#include "emulator/catalog.h"
#include "emulator/sqlite.h"

#include <QSet>

namespace emu {

QString systemNameOfSqlName(const Catalog &catalog, const QString &library, const QString &sqlName)
{
    return scalar(catalog.db(),
                  QStringLiteral("SELECT name FROM %1.cat_file WHERE lib = ? AND sqlname = ?")
                      .arg(Catalog::schemaOf(library)),
                  library, sqlName)
        .toString();
}

QString generatedSystemName(const QString &sqlName, const std::function<bool(const QString &)> &taken)
{
    // Characters a system name cannot hold (a delimited name's blanks and the like) are left
    // out of the stem; a stem left empty is Q.
    QString stem;
    for (const QChar c : sqlName) {
        if (stem.size() == 5)
            break;
        if (c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'$' || c == u'@')
            stem += c.toUpper();
    }
    if (stem.isEmpty() || stem.at(0).isDigit() || stem.at(0) == u'_')
        stem.prepend(u'Q');
    stem.truncate(5);
    for (int n = 1; n <= 99999; ++n) {
        const QString name = stem + QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
        if (!taken(name))
            return name;
    }
    return QString();
}

void assignSystemColumnNames(QList<FieldDef> &fields)
{
    QSet<QString> used;
    for (const FieldDef &f : fields)
        if (f.name.size() <= 10)
            used.insert(f.name);
    for (FieldDef &f : fields) {
        if (f.name.size() <= 10)
            continue;
        f.alias = f.name;
        f.name = generatedSystemName(f.alias, [&](const QString &n) { return used.contains(n); });
        used.insert(f.name);
    }
}

} // namespace emu
