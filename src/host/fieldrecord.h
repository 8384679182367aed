#pragma once

#include "db/connection.h"

#include <QList>
#include <QString>

namespace host {

// One field of a file as the DSPFFD outfile describes it, in the outfile's column order.
struct FieldRecord {
    QString WHFLDI; // internal field name
    QString WHFLDE; // external field name
    int WHFOBO = 0;
    int WHIBO = 0;
    int WHFLDB = 0; // length in bytes (a variable-length field counts its 2-byte prefix)
    int WHFLDD = 0; // digits
    int WHFLDP = 0; // decimal positions
    QString WHFTXT; // field text
    QString WHRFIL;
    QString WHRLIB;
    QString WHRFLD;
    QString WHFLDT; // type letter; empty counts as "A"
    QString WHFIOB;
    QString WHDFT;
    QString WHMAP;
    int WHMAPS = 0;
    int WHMAPL = 0;
    QString WHSQLT;
    QString WHNULL; // "Y" allows null
    QString WHVARL; // "Y" variable length
    QString WHALIS; // the SQL (alias) name when it differs from the system name WHFLDE, else blank
};

// The query that reads the field records after DSPFFD has written QTEMP/DSPFFD.
inline const char *const FieldRecordSelect =
    "select WHFLDI, WHFLDE, WHFOBO, WHIBO, WHFLDB, WHFLDD, WHFLDP, WHFTXT, WHRFIL, WHRLIB, WHRFLD, WHFLDT, WHFIOB, "
    "WHDFT, WHMAP, WHMAPS, WHMAPL, WHSQLT, WHNULL, WHVARL, WHALIS from qtemp.DSPFFD";

// Reads every remaining row of a cursor over FieldRecordSelect (columns by position).
QList<FieldRecord> ReadFieldRecords(db::Cursor &cursor);

} // namespace host
