#pragma once

// The seeded query definitions of ORVDEMO and the SQL the retrieval makes of each, written
// line by line so the layout stays visible.
#include <QString>
#include <QStringList>

namespace testsupport {

struct SeededQuery {
    const char *name;
    const char *text;
    QString sqlNaming; // as the retrieval shows it under SQL naming
    QString sysNaming; // and under system naming
};

inline QString retrievedLines(const QStringList &lines)
{
    // The text begins with a line break: the cut put a blank before SELECT.
    return (QStringList{QString()} + lines).join(QStringLiteral("\r\n"));
}

inline QList<SeededQuery> seededQueries()
{
    const QString col(13, u' ');
    auto custbyst = [&](const QString &file) {
        return retrievedLines({" select      ALL T01.CMSTATE,", col + "T01.CMCUST,", col + "T01.CMNAME,",
                               col + "T01.CMCITY,", col + "T01.CMBAL", " from        " + file + " T01",
                               " order by    T01.CMSTATE ASC,", col + "T01.CMNAME ASC"});
    };
    auto openord = [&](const QString &header, const QString &customers) {
        return retrievedLines({" select      ALL T01.OHORD,", col + "T01.OHDATE,", col + "T01.OHCUST,",
                               col + "T02.CMNAME,", col + "T01.OHTOTAL", " from        " + header + " T01",
                               " inner join  " + customers + " T02 ON T01.OHCUST = T02.CMCUST",
                               " where       T01.OHSTAT = 'O'", " order by    T01.OHORD ASC"});
    };
    auto itemreord = [&](const QString &file) {
        return retrievedLines({" select      ALL T01.IMITEM,", col + "T01.IMDESC,", col + "T01.IMONHAND,",
                               col + "T01.IMALLOC,", col + "T01.IMREORD", " from        " + file + " T01",
                               " where       T01.IMONHAND - T01.IMALLOC <= T01.IMREORD and",
                               col + "T01.IMSTAT = 'A'"});
    };
    return {
        {"CUSTBYST", "Customers by state", custbyst("ORVDEMO.CUSTMAST"), custbyst("ORVDEMO/CUSTMAST")},
        {"ITEMREORD", "Items at or below reorder point", itemreord("ORVDEMO.ITEMMAST"), itemreord("ORVDEMO/ITEMMAST")},
        {"OPENORD", "Open orders with customer", openord("ORVDEMO.ORDHDR", "ORVDEMO.CUSTMAST"),
         openord("ORVDEMO/ORDHDR", "ORVDEMO/CUSTMAST")},
    };
}

} // namespace testsupport
