// The model outfiles' record formats. Types use DDS letters: A(n) character, S(p,s) zoned
// (NUMERIC), P(p,s) packed (DECIMAL), B(p) binary. Every field is NOT NULL with a blank or
// zero default, as in the IBM models. Entries marked "unverified" have no known listing of
// the real file; change them here when one turns up.
#include "emulator/outfilemodels.h"

#include <initializer_list>

namespace emu {

namespace {

struct Column {
    const char *name;
    char type;
    int length;
    int scale = 0;
};

FieldDef fieldOf(const Column &c)
{
    FieldDef f;
    f.name = QString::fromLatin1(c.name);
    f.length = c.length;
    f.scale = c.scale;
    switch (c.type) {
    case 'A':
        f.sqlType = QStringLiteral("CHAR");
        break;
    case 'S':
        f.sqlType = QStringLiteral("NUMERIC");
        break;
    case 'P':
        f.sqlType = QStringLiteral("DECIMAL");
        break;
    default:
        f.sqlType = c.length <= 4 ? QStringLiteral("SMALLINT") : QStringLiteral("INTEGER");
        break;
    }
    f.nullable = false;
    f.hasDefault = true;
    f.defaultSql = f.isCharacter() ? QStringLiteral("''") : QStringLiteral("0");
    f.ccsid = f.isCharacter() ? 37 : 0;
    return f;
}

// The header every DSPFD outfile starts with, under the outfile's own two-letter prefix.
const Column dspfdHeader[] = {
    {"RCEN", 'A', 1},  // retrieval century 0 = 19xx, 1 = 20xx
    {"RDAT", 'A', 6},  // retrieval date YYMMDD
    {"RTIM", 'A', 6},  // retrieval time HHMMSS
    {"FILE", 'A', 10}, // file
    {"LIB", 'A', 10},  // library
    {"FTYP", 'A', 1},  // P, L; R / S for DDM files over a PF / LF
    {"FILA", 'A', 4},  // *PHY / *LGL
    {"MXD", 'A', 3},   // reserved
    {"FATR", 'A', 6},  // PF, LF, DDMF
    {"SYSN", 'A', 8},  // system name
    {"ASP", 'P', 3},   // ASP number
    {"RES", 'A', 4},   // reserved
};

// headerPrefix: the DSPFD header's prefix, or nullptr for outfiles without it.
OutfileModel model(const char *file, const char *format, const char *headerPrefix,
                   std::initializer_list<Column> columns)
{
    OutfileModel m;
    m.library = QStringLiteral("QSYS");
    m.file = QString::fromLatin1(file);
    m.format = QString::fromLatin1(format);
    if (headerPrefix) {
        for (const Column &c : dspfdHeader) {
            FieldDef f = fieldOf(c);
            f.name.prepend(QLatin1String(headerPrefix));
            m.fields << f;
        }
    }
    for (const Column &c : columns)
        m.fields << fieldOf(c);
    return m;
}

} // namespace

const OutfileModel &dspffdModel()
{
    // Field order, types and lengths of QWHDRFFD through WHFLDG (record length 591).
    static const OutfileModel m =
        model("QADSPFFD", "QWHDRFFD", nullptr,
              {
                  {"WHFILE", 'A', 10},   {"WHLIB", 'A', 10},  {"WHCRTD", 'A', 7},    {"WHFTYP", 'A', 1},
                  {"WHCNT", 'S', 5},     {"WHDTTM", 'A', 13}, {"WHNAME", 'A', 10},   {"WHSEQ", 'A', 13},
                  {"WHTEXT", 'A', 50},   {"WHFLDN", 'S', 5},  {"WHRLEN", 'S', 5},    {"WHFLDI", 'A', 10},
                  {"WHFLDE", 'A', 10},   {"WHFOBO", 'S', 5},  {"WHIBO", 'S', 5},     {"WHFLDB", 'S', 5},
                  {"WHFLDD", 'S', 2},    {"WHFLDP", 'S', 2},  {"WHFTXT", 'A', 50},   {"WHRCDE", 'S', 3},
                  {"WHRFIL", 'A', 10},   {"WHRLIB", 'A', 10}, {"WHRFMT", 'A', 10},   {"WHRFLD", 'A', 10},
                  {"WHCHD1", 'A', 20},   {"WHCHD2", 'A', 20}, {"WHCHD3", 'A', 20},   {"WHFLDT", 'A', 1},
                  {"WHFIOB", 'A', 1},    {"WHECDE", 'A', 2},  {"WHEWRD", 'A', 32},   {"WHVCNE", 'S', 4},
                  {"WHNFLD", 'S', 5},    {"WHNIND", 'S', 2},  {"WHSHFT", 'A', 1},    {"WHALTY", 'A', 1},
                  {"WHALIS", 'A', 30},   {"WHJREF", 'S', 2},  {"WHDFTL", 'S', 2},    {"WHDFT", 'A', 30},
                  {"WHCHRI", 'A', 1},    {"WHCTNT", 'A', 1},  {"WHFONT", 'A', 10},   {"WHCSWD", 'S', 3, 1},
                  {"WHCSHI", 'S', 3, 1}, {"WHBCNM", 'A', 10}, {"WHBCHI", 'S', 3, 1}, {"WHMAP", 'A', 1},
                  {"WHMAPS", 'S', 5},    {"WHMAPL", 'S', 5},  {"WHSYSN", 'A', 8},    {"WHRES1", 'A', 2},
                  {"WHSQLT", 'A', 1},    {"WHHEX", 'A', 1},   {"WHPNTS", 'P', 4, 1}, {"WHCSID", 'P', 5},
                  {"WHFMT", 'A', 4},     {"WHSEP", 'A', 1},   {"WHVARL", 'A', 1},    {"WHALLC", 'P', 5},
                  {"WHNULL", 'A', 1},    {"WHFCSN", 'A', 10}, {"WHFCSL", 'A', 10},   {"WHFCPN", 'A', 10},
                  {"WHFCPL", 'A', 10},   {"WHCDFN", 'A', 10}, {"WHCDFL", 'A', 10},   {"WHDCDF", 'A', 10},
                  {"WHDCDL", 'A', 10},   {"WHTXRT", 'P', 3},  {"WHFLDG", 'S', 5},
              });
    return m;
}

const OutfileModel &mbrlistModel()
{
    // The order after the header is unverified; MLSTFR (storage freed, '0'/'1') is a guess.
    static const OutfileModel m = model("QAFDMBRL", "QWHFDML", "ML",
                                        {
                                            {"MLNOMB", 'P', 5},  // members in the file, on every row
                                            {"MLNAME", 'A', 10}, // member
                                            {"MLNRCD", 'P', 10}, // current records
                                            {"MLNDTR", 'P', 10}, // deleted records
                                            {"MLSIZE", 'P', 10}, // data space size in bytes
                                            {"MLSEU", 'A', 10},  // source type, old field
                                            {"MLCCEN", 'A', 1},  // creation century
                                            {"MLCDAT", 'A', 6},  // creation date YYMMDD
                                            {"MLMTXT", 'A', 50}, // member text
                                            {"MLSEU2", 'A', 10}, // source type
                                            {"MLCHGC", 'A', 1},  // last change century
                                            {"MLCHGD", 'A', 6},  // last change date YYMMDD
                                            {"MLCHGT", 'A', 6},  // last change time HHMMSS
                                            {"MLUCEN", 'A', 1},  // last used century
                                            {"MLUDAT", 'A', 6},  // last used date YYMMDD
                                            {"MLUCNT", 'P', 5},  // days used
                                            {"MLTCEN", 'A', 1},  // usage count reset century
                                            {"MLTDAT", 'A', 6},  // usage count reset date
                                            {"MLSIZ2", 'P', 15}, // data space size, large members
                                            {"MLSTFR", 'A', 1},  // storage freed (unverified)
                                        });
    return m;
}

const OutfileModel &selectModel()
{
    // Unverified beyond the field names the program reads; one row per value.
    static const OutfileModel m = model("QAFDSELO", "QWHFDSO", "SO",
                                        {
                                            {"SONRUL", 'P', 5},   // select/omit statements of the format
                                            {"SORULE", 'A', 1},   // S select, O omit, A ANDed to the previous
                                            {"SOCOMP", 'A', 2},   // EQ NE LT NL GT NG LE GE, VA, RG, AL
                                            {"SOFLD", 'A', 10},   // field (blank on the ALL line)
                                            {"SONVAL", 'P', 5},   // values of the statement
                                            {"SOVALL", 'P', 5},   // length of this value
                                            {"SOVALU", 'A', 254}, // this value as coded
                                            {"SODYNS", 'A', 1},   // DYNSLT Y/N
                                        });
    return m;
}

const OutfileModel &memberModel()
{
    // MBBOLF and MBNSCM are unverified names.
    static const OutfileModel m = model("QAFDMBR", "QWHFDMBR", "MB",
                                        {
                                            {"MBDTAT", 'A', 1},  // D data, S source
                                            {"MBTXT", 'A', 50},  // file text
                                            {"MBNAME", 'A', 10}, // member
                                            {"MBMTXT", 'A', 50}, // member text
                                            {"MBSEU", 'A', 10},  // source type, old field
                                            {"MBSEU2", 'A', 10}, // source type
                                            {"MBNRCD", 'P', 10}, // current records
                                            {"MBNDTR", 'P', 10}, // deleted records
                                            {"MBCCEN", 'A', 1},  // creation century
                                            {"MBCDAT", 'A', 6},  // creation date YYMMDD
                                            {"MBCHGC", 'A', 1},  // last change century
                                            {"MBCHGD", 'A', 6},  // last change date YYMMDD
                                            {"MBCHGT", 'A', 6},  // last change time HHMMSS
                                            {"MBNSCM", 'P', 5},  // based-on members
                                            {"MBBOF", 'A', 10},  // based-on physical file
                                            {"MBBOL", 'A', 10},  // its library
                                            {"MBBOM", 'A', 10},  // its member
                                            {"MBBOLF", 'A', 10}, // its record format
                                        });
    return m;
}

const OutfileModel &ddmModel()
{
    // No listing of the real file is known: names are the ones the program reads, lengths
    // those it declares for them. The format name is unverified.
    static const OutfileModel m = model("QAFDDDMF", "QWHFDDDM", "DD",
                                        {
                                            {"DDFLS", 'A', 1},    // unverified flag, left blank
                                            {"DDDEVN", 'A', 10},  // device description (*LOC)
                                            {"DDMODE", 'A', 8},   // mode (*NETATR)
                                            {"DDACCM", 'A', 2},   // access method, one letter per element
                                            {"DDRMTF", 'A', 255}, // remote file as entered (LIB/FILE)
                                            {"DDRMTL", 'A', 8},   // remote location name
                                            {"DDLCL", 'A', 8},    // local location (*LOC)
                                            {"DDNET", 'A', 8},    // remote network id (*LOC)
                                            {"DDRLN", 'A', 254},  // remote location name, long form
                                        });
    return m;
}

const OutfileModel &dbrModel()
{
    // WHNO, WHJDIL and WHJREF: zoned or packed is unverified.
    static const OutfileModel m = model("QADSPDBR", "QWHDRDBR", nullptr,
                                        {
                                            {"WHRTYP", 'A', 1},   // type of the file described (P/L)
                                            {"WHRFI", 'A', 10},   // file
                                            {"WHRLI", 'A', 10},   // library
                                            {"WHRMB", 'A', 10},   // member, when MBR names one
                                            {"WHRRD", 'A', 10},   // record format, when RCDFMT names one
                                            {"WHNO", 'S', 5},     // dependents
                                            {"WHDTM", 'A', 13},   // retrieval CYYMMDDHHMMSS
                                            {"WHREFI", 'A', 10},  // dependent file
                                            {"WHRELI", 'A', 10},  // its library
                                            {"WHREMB", 'A', 10},  // its member
                                            {"WHTYPE", 'A', 1},   // D data, I access path, V view, C constraint
                                            {"WHJDIL", 'S', 2},   // join information
                                            {"WHJREF", 'S', 2},   // join reference
                                            {"WHSYSN", 'A', 8},   // system name
                                            {"WHCTLN", 'A', 10},  // constraint library
                                            {"WHCSTN", 'A', 258}, // constraint name
                                        });
    return m;
}

const OutfileModel &objdModel()
{
    static const OutfileModel m = model("QADSPOBJ", "QLIDOBJD", nullptr,
                                        {
                                            {"ODDCEN", 'A', 1},  // retrieval century
                                            {"ODDDAT", 'A', 6},  // retrieval date MMDDYY
                                            {"ODDTIM", 'A', 6},  // retrieval time HHMMSS
                                            {"ODLBNM", 'A', 10}, // library (QSYS for libraries)
                                            {"ODOBNM", 'A', 10}, // object
                                            {"ODOBTP", 'A', 8},  // type
                                            {"ODOBAT", 'A', 10}, // extended attribute
                                            {"ODOBFR", 'A', 1},  // storage freed 0/1
                                            {"ODOBSZ", 'P', 10}, // size in bytes
                                            {"ODOBTX", 'A', 50}, // text
                                            {"ODOBLK", 'A', 1},  // locked 0/1
                                            {"ODOBDM", 'A', 1},  // damaged 0/1
                                            {"ODCCEN", 'A', 1},  // creation century
                                            {"ODCDAT", 'A', 6},  // creation date MMDDYY
                                            {"ODCTIM", 'A', 6},  // creation time HHMMSS
                                            {"ODOBOW", 'A', 10}, // owner
                                            {"ODSCEN", 'A', 1},  // save century
                                            {"ODSDAT", 'A', 6},  // save date
                                            {"ODSTIM", 'A', 6},  // save time
                                            {"ODRCEN", 'A', 1},  // restore century
                                            {"ODRDAT", 'A', 6},  // restore date
                                            {"ODRTIM", 'A', 6},  // restore time
                                            {"ODCRTU", 'A', 10}, // created by
                                            {"ODCRTS", 'A', 8},  // system created on
                                            {"ODLCEN", 'A', 1},  // last change century
                                            {"ODLDAT", 'A', 6},  // last change date MMDDYY
                                            {"ODLTIM", 'A', 6},  // last change time HHMMSS
                                            {"ODSRCF", 'A', 10}, // source file
                                            {"ODSRCL", 'A', 10}, // source library
                                            {"ODSRCM", 'A', 10}, // source member
                                            {"ODUCEN", 'A', 1},  // last used century
                                            {"ODUDAT", 'A', 6},  // last used date
                                            {"ODUCNT", 'P', 5},  // days used
                                            {"ODSIZU", 'P', 15}, // size in units
                                            {"ODBPUN", 'P', 15}, // bytes per unit
                                        });
    return m;
}

} // namespace emu
