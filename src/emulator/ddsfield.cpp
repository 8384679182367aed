/*
 * Compiles each field line of a physical-file DDS record format into a FieldDef appended to
 * m_spec.fields, adding its bytes to m_recordLength when the field is sound. fieldEntry first
 * reads the fixed positions and gathers the keywords. For R in position 29 it then merges in the
 * field that referencedField finds, either in this source or through referencedFile's cached
 * lookup. After that it settles type, length, CCSID, alias, editing and default, in that order.
 * shareFormat is the other route: FORMAT copies every field of another file and sets
 * m_sharedFormat, after which fieldEntry refuses fields of its own. Errors go through error() and
 * compilation goes on, so a field in error is still appended.
 */
#include "emulator/ddscompilerimpl.h"

// Field entries: their positions and keywords, field references (R in position 29, REF,
// REFFLD), FORMAT, ALIAS and the editing keywords.

namespace emu::ddsc {

// Marks every field that reaches it as having a default. Without DFT the default is the type's own
// SQL default. With DFT, the first parameter is converted by ddsDefault using the digits passed in
// and the field's date and time formats.
void Compiler::applyDefault(FieldDef &f, const Keyword *dft, int digits, const DdsFieldFormats &formats, int line)
{
    f.hasDefault = true;
    if (!dft) {
        f.defaultSql = f.typeDefaultSql();
        return;
    }
    const Param &p = dft->params[0];
    const DdsDefault value = ddsDefault(f, p.text, p.quoted, digits, formats);
    if (!value.error.isEmpty())
        error("CPD7928", line,
              QStringLiteral("DFT value %1 not valid for field %2: %3.").arg(p.text, f.name, value.error));
    f.defaultSql = value.sql;
}

void Compiler::fieldEntry(const Entry &e)
{
    // Counted before any check, so lines rejected below still count as field entries.
    ++m_fieldEntries;
    const QString &s = e.src;
    bool overflow = false;
    // nameOf flags a name that runs past its positions; checkName reports it below.
    const QString name = nameOf(e, overflow);
    requireRecord(e, QStringLiteral("Field %1").arg(name));
    if (m_inKeys)
        error("CPD7917", e.line, QStringLiteral("Field %1 follows the key fields.").arg(name));
    // Declared before the checks, so even a line rejected below leaves its name in m_declared.
    m_declared.insert(name);
    if (!checkName(e, name, overflow))
        return; // the positions after a run-on name mean nothing
    // A duplicate is not appended, so the first definition of the name is the one kept.
    for (const FieldDef &other : std::as_const(m_spec.fields)) {
        if (other.name == name) {
            error("CPD7908", e.line, QStringLiteral("Field %1 already defined in the record format.").arg(name));
            return;
        }
    }
    // Once FORMAT has copied another file's fields, the record may add none of its own.
    if (m_sharedFormat) {
        error("CPD7936", e.line,
              QStringLiteral("Field %1 not allowed: FORMAT shares the fields of another file.").arg(name));
        return;
    }

    // Conditioning positions and position 18 must be blank in a physical file.
    requireBlank(e, 8, 16, QStringLiteral("a physical file (conditioning)"));
    requireBlank(e, 18, 18, QStringLiteral("a physical file"));
    // Source indexes are zero-based: s[28] is position 29 and s[37] is position 38. The length,
    // type and decimals read below sit at s.mid(29,5), s[34] and s.mid(35,2), that is positions
    // 30-34, 35 and 36-37.
    const bool refers = s[28] == u'R';
    if (!refers)
        requireBlank(e, 29, 29, QStringLiteral("a field"));
    // Only blank or B is accepted as usage.
    if (s[37] != u' ' && s[37] != u'B')
        error("CPD7926", e.line, QStringLiteral("Usage %1 in position 38 not valid for a physical file.").arg(s[37]));
    requireBlank(e, 39, 44, QStringLiteral("a physical file (location)"));

    FieldDef f;
    f.name = name;
    f.nullable = false; // DDS fields take nulls only with ALWNULL
    const Keyword *dft = nullptr;
    DdsFieldFormats formats;
    // These keywords can only be matched against the type once the type is final, in the loop
    // after the switch.
    QList<Keyword> typed; // keywords whose validity depends on the data type
    bool varlen = false, dbl = false, fltpcn = false, text = false, headings = false;
    int ccsid = 0;
    const Keyword *refFld = nullptr, *alias = nullptr, *editCode = nullptr, *editWord = nullptr;
    // The keyword pointers below point into this list, which lives until the function returns. A
    // repeated keyword overwrites what an earlier one set.
    const QList<Keyword> keywords = keywordsOf(e, AtField);
    for (const Keyword &k : keywords) {
        if (k.name == u"TEXT") {
            f.text = textParam(k, 0, 50);
            text = true;
        } else if (k.name == u"REFFLD") {
            refFld = &k;
        } else if (k.name == u"ALIAS") {
            alias = &k;
        } else if (k.name == u"EDTCDE") {
            editCode = &k;
        } else if (k.name == u"EDTWRD") {
            editWord = &k;
        } else if (k.name == u"COLHDG") {
            headings = true;
            // Parameter i fills heading i+1.
            QString *headings[] = {&f.heading1, &f.heading2, &f.heading3};
            for (int i = 0; i < k.params.size(); ++i)
                *headings[i] = textParam(k, i, 20);
        } else if (k.name == u"ALWNULL") {
            f.nullable = true;
        } else if (k.name == u"DFT") {
            dft = &k;
        } else if (k.name == u"VARLEN") {
            varlen = true;
            typed.append(k);
        } else if (k.name == u"FLTPCN") {
            // Upper-cased so case does not matter. An invalid value still marks FLTPCN as given,
            // so dbl stays false rather than coming from a referenced field.
            const QString v = k.params[0].text.toUpper();
            fltpcn = true;
            if (v == u"*DOUBLE" || v == u"*SINGLE")
                dbl = v == u"*DOUBLE";
            else
                error("CPD7921", k.line,
                      QStringLiteral("FLTPCN value %1 not valid; *SINGLE or *DOUBLE expected.").arg(k.params[0].text));
            typed.append(k);
        } else if (k.name == u"CCSID") {
            const QString v = k.params[0].text.toUpper();
            // *HEX maps to 65535, all digits to their value, anything else to -1. So CCSID(ABC) or
            // CCSID(0) fails the 1-65535 range, is reported, and is reset to 0, meaning no CCSID.
            ccsid = v == u"*HEX" ? 65535 : allDigits(v) ? v.toInt() : -1;
            const QString options = ddsCcsidOptionsError(k.params.mid(1));
            if (ccsid < 1 || ccsid > 65535 || !options.isEmpty()) {
                error("CPD7921", k.line,
                      QStringLiteral("CCSID %1 not valid%2.")
                          .arg(k.params[0].text, options.isEmpty() ? QString() : QStringLiteral(": ") + options));
                ccsid = 0;
            }
            typed.append(k);
        } else if (k.name == u"DATFMT" || k.name == u"TIMFMT") {
            static const QStringList dateFormats = {
                QStringLiteral("*ISO"), QStringLiteral("*USA"), QStringLiteral("*EUR"),
                QStringLiteral("*JIS"), QStringLiteral("*MDY"), QStringLiteral("*DMY"),
                QStringLiteral("*YMD"), QStringLiteral("*JUL"), QStringLiteral("*JOB")};
            static const QStringList timeFormats = {QStringLiteral("*ISO"), QStringLiteral("*USA"),
                                                    QStringLiteral("*EUR"), QStringLiteral("*JIS"),
                                                    QStringLiteral("*HMS")};
            // Formats and separators are kept upper-cased in formats, which applyDefault passes on
            // to ddsDefault for DFT values.
            const QStringList &known = k.name == u"DATFMT" ? dateFormats : timeFormats;
            const QString format = k.params[0].text.toUpper();
            if (!known.contains(format))
                error("CPD7921", k.line, QStringLiteral("%1 value %2 not valid.").arg(k.name, k.params[0].text));
            (k.name == u"DATFMT" ? formats.dateFormat : formats.timeFormat) = format;
            typed.append(k);
        } else if (k.name == u"DATSEP" || k.name == u"TIMSEP") {
            (k.name == u"DATSEP" ? formats.dateSeparator : formats.timeSeparator) = k.params[0].text.toUpper();
            typed.append(k);
        }
    }

    // Empty for a field without R. When R is given but nothing is found, the field is appended
    // bare with no SQL type; referencedField relies on that empty type to skip such fields.
    std::optional<FieldDef> base;
    if (refers) {
        base = referencedField(e, name, refFld);
        if (!base) {
            m_spec.fields.append(f);
            return;
        }
    } else if (refFld) {
        error("CPD7927", refFld->line,
              QStringLiteral("REFFLD given for field %1 without R in position 29.").arg(name));
    }

    // Positions 30-37: length, type and decimals; on a field that refers to another they
    // override what it has, and a +n or -n length or decimal count changes it.
    const QString lenText = s.mid(29, 5).trimmed();
    const QString decText = s.mid(35, 2).trimmed();
    QChar type = s[34];
    // Without a reference, hasLen and hasDec mean the positions were filled. Non-digit text makes
    // lenOk or decOk false, with 0 as the value.
    bool hasLen = !lenText.isEmpty(), hasDec = !decText.isEmpty();
    bool lenOk = !hasLen || allDigits(lenText), decOk = !hasDec || allDigits(decText);
    int len = lenOk ? lenText.toInt() : 0;
    int dec = decOk ? decText.toInt() : 0;
    if (base) {
        const QChar baseType = base->typeLetter();
        const bool baseNumeric = QStringView(u"PSBF").contains(baseType);
        // For B and F the referenced size is the digit count, not the byte length, because
        // positions 30-34 state digits for those types.
        const int baseLen = baseType == u'B' || baseType == u'F' ? base->digits() : base->length;
        if (type == u' ')
            type = baseType;
        const bool numeric = QStringView(u"PSBF").contains(type);
        // With base length 10: "+2" gives 12, "-3" gives 7, "5" gives 5, and blank keeps 10. With
        // base decimals 2, "-3" gives -1, which the next check turns into a decimals error.
        const DdsRelative l = ddsRelative(lenText, baseLen), d = ddsRelative(decText, base->decimals());
        lenOk = l.ok;
        decOk = d.ok && d.value >= 0;
        // A length counts as present unless the new or the referenced type is date, time or
        // timestamp, which take none. Decimals carry over only when both types are numeric, so
        // referring to a P field as A drops its scale.
        hasLen = l.given || (!QStringView(u"LTZ").contains(type) && !QStringView(u"LTZ").contains(baseType));
        hasDec = d.given || (numeric && baseNumeric);
        len = l.value;
        dec = hasDec ? d.value : 0;
        // VARLEN is inherited from a varying referenced field only while the new type is still A,
        // O or G.
        varlen = varlen || (QStringView(u"AOG").contains(type) && base->varLength());
        // An explicit FLTPCN wins; otherwise a referenced DOUBLE stays double.
        dbl = fltpcn ? dbl : base->sqlType == u"DOUBLE";
    }
    if (!lenOk)
        error("CPD7910", e.line, QStringLiteral("Length %1 of field %2 not valid.").arg(lenText, name));
    if (!decOk)
        error("CPD7911", e.line, QStringLiteral("Decimal positions %1 of field %2 not valid.").arg(decText, name));
    // A type still blank is packed when decimals are present and character otherwise; for example,
    // length 7 with 2 decimals becomes P(7,2).
    if (type == u' ')
        type = hasDec ? u'P' : u'A';

    // ok gathers every check from here on. Only an ok field gets its typed-keyword checks, CCSID,
    // editing, default and record-length bytes.
    bool ok = lenOk && decOk;
    auto needLength = [&](int max, const char *kind) {
        if (!hasLen) {
            error("CPD7909", e.line, QStringLiteral("Length missing for field %1.").arg(name));
            ok = false;
        } else if (lenOk && (len < 1 || len > max)) {
            error("CPD7910", e.line,
                  QStringLiteral("Length %1 of field %2 not valid; %3 fields take 1 to %4.")
                      .arg(QString::number(len), name, QLatin1String(kind), QString::number(max)));
            ok = false;
        }
    };
    auto decimalsWithin = [&]() {
        // Runs only while ok, so a bad length does not also raise a decimals error. For example,
        // length 5 with 6 decimals is reported.
        if (ok && dec > len) {
            error("CPD7911", e.line,
                  QStringLiteral("Decimal positions %1 of field %2 exceed its length %3.")
                      .arg(QString::number(dec), name, QString::number(len)));
            ok = false;
        }
    };
    auto noLengthOrDecimals = [&](const char *kind) {
        if (hasLen) {
            error("CPD7910", e.line,
                  QStringLiteral("Length not allowed for %1 field %2.").arg(QLatin1String(kind), name));
            ok = false;
        }
        if (hasDec) {
            error("CPD7911", e.line,
                  QStringLiteral("Decimal positions not allowed for %1 field %2.").arg(QLatin1String(kind), name));
            ok = false;
        }
    };

    // Character, DBCS-open and graphic fields: a length (bytes, or characters for graphic)
    // within the fixed or the VARLEN limit, and no decimals.
    auto stringField = [&](const char *kind, int max, int maxVarying, const char *fixed, const char *varying) {
        if (hasDec) {
            error("CPD7911", e.line,
                  QStringLiteral("Decimal positions not allowed for %1 field %2.").arg(QLatin1String(kind), name));
            ok = false;
        }
        // VARLEN switches the limit to the varying one (32740, or 16370 for graphic) and the SQL
        // type to the varying type. Fixed fields are bounded by MaxRecordLength, or half of it for
        // graphic.
        needLength(varlen ? maxVarying : max, varlen ? ("variable-length " + QByteArray(kind)).constData() : kind);
        f.sqlType = QLatin1String(varlen ? varying : fixed);
        f.length = len;
    };

    switch (type.unicode()) {
    case u'A':
        stringField("character", MaxRecordLength, 32740, "CHAR", "VARCHAR");
        break;
    case u'P':
    case u'S':
        // Up to 63 digits, kept as SQL precision, with dec as the scale.
        needLength(63, type == u'P' ? "packed decimal" : "zoned decimal");
        decimalsWithin();
        f.sqlType = type == u'P' ? QStringLiteral("DECIMAL") : QStringLiteral("NUMERIC");
        f.length = len;
        f.scale = dec;
        break;
    case u'B':
        needLength(18, "binary");
        decimalsWithin();
        if (ok && dec > 0) {
            error("CPD7914", e.line,
                  QStringLiteral("Binary field %1 has %2 decimal positions; scaled binary fields are not supported "
                                 "(use P or S).")
                      .arg(name, QString::number(dec)));
            ok = false;
        }
        // The SQL width follows the digit count: 1-4 gives SMALLINT, 5-9 INTEGER and 10-18 BIGINT.
        // So B(9) is INTEGER and B(10) is BIGINT.
        f.sqlType = len <= 4   ? QStringLiteral("SMALLINT")
                    : len <= 9 ? QStringLiteral("INTEGER")
                               : QStringLiteral("BIGINT");
        break;
    case u'F':
        // Single precision unless FLTPCN(*DOUBLE) says otherwise, as CRTPF reads it.
        needLength(dbl ? 17 : 9, dbl ? "double-precision float" : "single-precision float");
        decimalsWithin(); // decimals only shape how the value is shown
        f.sqlType = dbl ? QStringLiteral("DOUBLE") : QStringLiteral("REAL");
        break;
    case u'L':
        noLengthOrDecimals("date");
        f.sqlType = QStringLiteral("DATE");
        break;
    case u'T':
        noLengthOrDecimals("time");
        f.sqlType = QStringLiteral("TIME");
        break;
    case u'Z':
        noLengthOrDecimals("timestamp");
        f.sqlType = QStringLiteral("TIMESTAMP");
        break;
    case u'O': // character data of a mixed SBCS/DBCS CCSID
        stringField("DBCS-open", MaxRecordLength, 32740, "CHAR", "VARCHAR");
        break;
    case u'G': // two bytes a character
        stringField("graphic", MaxRecordLength / 2, 16370, "GRAPHIC", "VARGRAPHIC");
        break;
    // These letters are known but refused as unsupported (CPD7913), unlike unknown letters
    // (CPD7912).
    case u'H':
    case u'5':
    case u'J':
    case u'E':
        error("CPD7913", e.line, QStringLiteral("Data type %1 of field %2 not supported.").arg(QString(type), name));
        ok = false;
        break;
    default:
        error("CPD7912", e.line, QStringLiteral("Data type %1 of field %2 not valid.").arg(QString(type), name));
        ok = false;
        break;
    }

    if (ok) {
        for (const Keyword &k : std::as_const(typed)) {
            // VARLEN and CCSID need A, O or G; FLTPCN needs F; DATFMT and DATSEP need L; TIMFMT
            // and TIMSEP need T.
            const bool fits = (k.name == u"VARLEN" || k.name == u"CCSID")    ? QStringView(u"AOG").contains(type)
                              : k.name == u"FLTPCN"                          ? type == u'F'
                              : (k.name == u"DATFMT" || k.name == u"DATSEP") ? type == u'L'
                                                                             : type == u'T';
            if (!fits) {
                error("CPD7919", k.line,
                      QStringLiteral("Keyword %1 not allowed for data type %2 of field %3.")
                          .arg(k.name, QString(type), name));
                ok = false;
            } else if (k.name == u"VARLEN" && !k.params.isEmpty()) {
                const QString v = k.params[0].text;
                if (!allDigits(v) || v.toInt() < 1 || v.toInt() > f.length)
                    error("CPD7921", k.line,
                          QStringLiteral("VARLEN allocated length %1 not valid for field %2.").arg(v, name));
            }
        }
        // A character field takes the keyword's CCSID, else the file's, else keeps FieldDef's own
        // value. The referenced field's CCSID is consulted only for O and G.
        if (type == u'A')
            f.ccsid = ccsid ? ccsid : m_fileCcsid ? m_fileCcsid : f.ccsid;
        else if (type == u'O' || type == u'G')
            ok = textCcsid(f, type, ccsid, base ? base->ccsid : 0, e.line) && ok;
    }
    if (base) {
        // What the referenced field has and this line does not state (ALWNULL and DFT are
        // not referred to).
        f.reference = base->reference;
        if (!text)
            f.text = base->text;
        if (!headings) {
            f.heading1 = base->heading1;
            f.heading2 = base->heading2;
            f.heading3 = base->heading3;
        }
        if (!alias)
            f.alias = base->alias;
        // Editing is a pair: stating either EDTCDE or EDTWRD drops both referenced values.
        if (!editCode && !editWord) {
            f.editCode = base->editCode;
            f.editWord = base->editWord;
        }
    }
    // Runs even for fields in error, so alias clashes are still reported.
    checkAlias(e, f, alias);
    if (ok)
        checkEditing(f, editCode, editWord);
    if (ok) {
        // The field's length serves as its digit count. Errors point at the DFT line when there is
        // one.
        applyDefault(f, dft, len, formats, dft ? dft->line : e.line);
        m_recordLength += f.bytes(); // fields in error would only add noise to the total
    }
    // Appended whether or not ok holds, so later duplicate and reference checks see it.
    m_spec.fields.append(f);
}

// The CCSID of a DBCS-open (O) or graphic (G) field: the keyword's, else the referenced
// field's, else the file's when it suits the type, else the type's own default.
bool Compiler::textCcsid(FieldDef &f, QChar type, int keyword, int referenced, int line)
{
    // O needs a mixed CCSID; G needs one accepted by ddsGraphicCcsid.
    const auto suits = [type](int ccsid) {
        return type == u'O' ? FieldDef::isMixedCcsid(ccsid) : ddsGraphicCcsid(ccsid);
    };
    // Only an unsuitable keyword CCSID is an error. An unsuitable referenced or file CCSID is
    // passed over without a message.
    if (keyword && !suits(keyword)) {
        error("CPD7921", line,
              QStringLiteral("CCSID %1 not valid for %2 field %3.")
                  .arg(QString::number(keyword), type == u'O' ? QStringLiteral("DBCS-open") : QStringLiteral("graphic"),
                       f.name));
        return false;
    }
    // Without a mixed CCSID from the source, a DBCS-open field takes 5035 (Japanese mixed,
    // the host has no job DBCS CCSID to take); a graphic one 65535, as under a job CCSID
    // without a DBCS companion.
    f.ccsid = keyword                                  ? keyword
              : referenced && suits(referenced)        ? referenced
              : m_fileCcsid && suits(m_fileCcsid)      ? m_fileCcsid
              : type == u'O'                           ? 5035
                                                       : 65535;
    return true;
}

const DdsFormat *Compiler::referencedFile(const QString &library, const QString &file)
{
    // Results are cached per "library/file" key, misses included, so each file is looked up at
    // most once. Without m_lookup every file is a miss. An empty library leaves the search of the
    // library list to the lookup.
    const QString key = library + u'/' + file;
    auto it = m_files.find(key);
    if (it == m_files.end())
        it = m_files.insert(key, m_lookup ? m_lookup(library, file) : std::nullopt);
    return it->has_value() ? &**it : nullptr;
}

// The field a field with R in position 29 takes its attributes from: REFFLD names it (by
// default the field's own name), in the file REFFLD names, else the REF file, else (*SRC)
// among the fields defined above it.
std::optional<FieldDef> Compiler::referencedField(const Entry &e, const QString &name, const Keyword *refFld)
{
    // Errors point at the REFFLD line when there is one.
    const int line = refFld ? refFld->line : e.line;
    QString fieldName = name, format;
    std::optional<RefFile> file = m_ref;
    // Without REF, the fields of this source are searched.
    bool source = !m_ref;
    if (refFld) {
        const QString first = refFld->params[0].text;
        const qsizetype slash = first.indexOf(u'/');
        // "RECA/CUSTNO" gives format RECA and field CUSTNO. With no slash, slash is -1, so mid(0)
        // keeps the whole text as the field name.
        fieldName = first.mid(slash + 1);
        format = slash < 0 ? QString() : first.left(slash);
        bool valid = isValidName(fieldName) && (slash < 0 || isValidName(format));
        if (refFld->params.size() > 1) {
            const QString second = refFld->params[1].text;
            const DdsQualified q = splitDdsQualified(second);
            // A second parameter replaces REF: *SRC searches this source, and anything else names
            // the file, with no format of its own.
            source = second == u"*SRC";
            valid = valid && (source || q.ok);
            if (!source)
                file = RefFile{q.library, q.name, QString()};
        }
        if (!valid) {
            error("CPD7921", line, QStringLiteral("REFFLD value of field %1 not valid.").arg(name));
            return std::nullopt;
        }
    } else if (!m_ref) {
        error("CPD7927", line,
              QStringLiteral("Field %1 has R in position 29 but neither REF nor REFFLD names its file.").arg(name));
        return std::nullopt;
    }

    if (source) {
        // In this source, only the record format being compiled can be named.
        if (!format.isEmpty() && format != m_spec.format) {
            error("CPD7933", line, QStringLiteral("Record format %1 not found in this source.").arg(format));
            return std::nullopt;
        }
        for (const FieldDef &f : std::as_const(m_spec.fields)) {
            // The field's own name is skipped, so the first earlier field with the name is used.
            if (f.name == fieldName && f.name != name) {
                if (f.sqlType.isEmpty())
                    return std::nullopt; // that field's own error is reported
                FieldDef copy = f;
                copy.reference = QStringList{m_spec.library, m_spec.name, m_spec.format, f.name}.join(u'/');
                return copy;
            }
        }
        error("CPD7932", line,
              QStringLiteral("Referenced field %1 not found among the fields above field %2.").arg(fieldName, name));
        return std::nullopt;
    }

    // A format named on REFFLD wins over REF's. If neither names one, the target's format is
    // accepted whatever it is called.
    if (format.isEmpty())
        format = file->format;
    // Only for messages: an empty library reads as *LIBL.
    const QString fileText = (file->library.isEmpty() ? QStringLiteral("*LIBL") : file->library) + u'/' + file->file;
    const DdsFormat *target = referencedFile(file->library, file->file);
    if (!target) {
        error("CPD7931", line, QStringLiteral("Referenced file %1 not found.").arg(fileText));
        return std::nullopt;
    }
    if (!format.isEmpty() && format != target->format) {
        error("CPD7933", line, QStringLiteral("Record format %1 not found in referenced file %2.").arg(format, fileText));
        return std::nullopt;
    }
    const FieldDef *f = target->field(fieldName);
    if (!f) {
        error("CPD7932", line, QStringLiteral("Referenced field %1 not found in file %2.").arg(fieldName, fileText));
        return std::nullopt;
    }
    FieldDef copy = *f;
    copy.reference = QStringList{target->library, target->file, target->format, f->name}.join(u'/');
    return copy;
}

// FORMAT on the record line: the file's fields are those of the named file's format, whose
// name the record line must repeat.
void Compiler::shareFormat(const Keyword &k, const QString &recordName)
{
    // Set before validation, so a rejected FORMAT still counts as named.
    m_formatNamed = true;
    const DdsQualified q = splitDdsQualified(k.params[0].text);
    if (!q.ok) {
        error("CPD7921", k.line, QStringLiteral("FORMAT value %1 not valid.").arg(k.params[0].text));
        return;
    }
    const DdsFormat *target = referencedFile(q.library, q.name);
    if (!target) {
        error("CPD7931", k.line, QStringLiteral("File %1 named on FORMAT not found.").arg(k.params[0].text));
        return;
    }
    // The record line must carry the target's own format name.
    if (target->format != recordName) {
        error("CPD7936", k.line,
              QStringLiteral("Record format %1 must be named %2 to share the format of file %3.")
                  .arg(recordName, target->format, k.params[0].text));
        return;
    }
    m_sharedFormat = true;
    // Each field is a copy, so clearing the generated settings leaves the target's list untouched.
    for (FieldDef f : target->fields) {
        f.generated.clear(); // a DDS file generates no values
        f.generatedOptions.clear();
        m_declared.insert(f.name);
        m_recordLength += f.bytes();
        m_spec.fields.append(f);
    }
}

void Compiler::checkAlias(const Entry &e, FieldDef &f, const Keyword *alias)
{
    // An alias inherited from a referenced field is checked too, with errors at the field line.
    const int line = alias ? alias->line : e.line;
    if (alias) {
        const Param &p = alias->params[0];
        const QString problem = p.quoted ? QStringLiteral("the name must not be quoted") : ddsAliasError(p.text);
        if (!problem.isEmpty()) {
            error("CPD7934", line, QStringLiteral("ALIAS of field %1 not valid: %2.").arg(f.name, problem));
            return;
        }
        // Only a valid ALIAS replaces an inherited one. On an error the function returns before
        // the clash checks.
        f.alias = p.text;
    }
    // An alternative name differs from every field name and every other alternative name.
    if (!f.alias.isEmpty() && f.alias == f.name)
        error("CPD7934", line, QStringLiteral("ALIAS %1 is the name of the field itself.").arg(f.alias));
    // Compared with the fields appended before this one, since this field is appended only
    // afterwards. Each clash is reported separately.
    for (const FieldDef &other : std::as_const(m_spec.fields)) {
        if (!f.alias.isEmpty() && (other.name == f.alias || other.alias == f.alias))
            error("CPD7934", line,
                  QStringLiteral("ALIAS %1 of field %2 is already the name or alias of field %3.")
                      .arg(f.alias, f.name, other.name));
        else if (other.alias == f.name)
            error("CPD7934", e.line,
                  QStringLiteral("Field name %1 is already the alias of field %2.").arg(f.name, other.name));
    }
}

void Compiler::checkEditing(FieldDef &f, const Keyword *code, const Keyword *word)
{
    const QChar letter = f.typeLetter();
    // With both keywords given, neither is applied, and f keeps any referenced editing.
    if (code && word) {
        error("CPD7935", word->line, QStringLiteral("EDTCDE and EDTWRD both given for field %1.").arg(f.name));
        return;
    }
    QString problem;
    if (code) {
        const QString fill = code->params.size() > 1 ? code->params[1].text : QString();
        const bool quoted = code->params[0].quoted || (code->params.size() > 1 && code->params[1].quoted);
        problem = quoted ? QStringLiteral("values must not be quoted")
                         : ddsEditCodeError(code->params[0].text, fill, letter);
        // Code and fill are kept as one text joined by a blank, so EDTCDE(J *) stores "J *". The
        // value is stored whatever ddsEditCodeError returned.
        f.editCode = fill.isEmpty() ? code->params[0].text : code->params[0].text + u' ' + fill;
        f.editWord.clear();
    } else if (word) {
        // The word's digit positions must match the compiled field's digits.
        problem = ddsEditWordError(word->params[0].text, letter, f.digits());
        f.editWord = word->params[0].text;
        f.editCode.clear();
    } else if (!QStringView(u"PSB").contains(letter)) {
        // Editing referred to from a numeric field does not outlive a change of type.
        f.editCode.clear();
        f.editWord.clear();
    }
    if (!problem.isEmpty())
        error("CPD7935", (code ? code : word)->line,
              QStringLiteral("%1 not valid for field %2: %3.").arg(code ? QStringLiteral("EDTCDE") : QStringLiteral("EDTWRD"), f.name, problem));
}

} // namespace emu::ddsc
