// The settings file Orvesta.cfg as IniFile reads and writes it (the part of the settings that
// needs no GUI): read from the bytes on disk, then written key by key. A value written reads
// back as written, through this store and through another one on the same file, and no other
// key changes its value.
#include "fuzzsupport.h"
#include "ui/inifile.h"

#include <optional>

namespace {

struct Name {
    QString section;
    QString key;
};

// Keys the program reads.
const Name ProgramKeys[] = {
    {QStringLiteral("System"), QStringLiteral("As400")},   {QStringLiteral("System"), QStringLiteral("Naming")},
    {QStringLiteral("System"), QStringLiteral("Logging")}, {QStringLiteral("System"), QStringLiteral("LogFile")},
    {QStringLiteral("GRID"), QStringLiteral("Font.Name")}, {QStringLiteral("Editors"), QStringLiteral("Font.Size")},
    {QStringLiteral("DDS"), QStringLiteral("Comments")},   {QStringLiteral("COBOL"), QStringLiteral("PackedSel")},
};
const int MaxNamesFromInput = 12;

// Section and key names as they appear in the input, to look up what the file holds. A
// rough reading is enough: the checks compare the store with itself, not with this.
QList<Name> namesIn(const QByteArray &bytes)
{
    QList<Name> names;
    QString section;
    for (const QByteArray &raw : bytes.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const qsizetype close = line.lastIndexOf(QLatin1Char(']'));
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (line.startsWith(QLatin1Char('[')) && close > 0)
            section = line.mid(1, close - 1).trimmed();
        else if (eq > 0 && !section.isEmpty())
            names.append({section, line.left(eq).trimmed()});
        if (names.size() >= MaxNamesFromInput)
            break;
    }
    return names;
}

// Names match ignoring case and the blanks (spaces and tabs) around them.
QString withoutBlanks(const QString &name)
{
    qsizetype begin = 0;
    qsizetype end = name.size();
    while (begin < end && (name[begin] == u' ' || name[begin] == u'\t'))
        ++begin;
    while (end > begin && (name[end - 1] == u' ' || name[end - 1] == u'\t'))
        --end;
    return name.mid(begin, end - begin);
}

bool sameName(const Name &a, const Name &b)
{
    return withoutBlanks(a.section).compare(withoutBlanks(b.section), Qt::CaseInsensitive) == 0
           && withoutBlanks(a.key).compare(withoutBlanks(b.key), Qt::CaseInsensitive) == 0;
}

// What the store gives for every probe: the value, or nothing when the key is absent.
QList<std::optional<QString>> values(const ui::IniFile &ini, const QList<Name> &probes)
{
    QList<std::optional<QString>> out;
    for (const Name &p : probes) {
        if (ini.valueExists(p.section, p.key))
            out.append(ini.readString(p.section, p.key));
        else
            out.append(std::nullopt);
    }
    return out;
}

void writeAndCheck(ui::IniFile &ini, const QList<Name> &probes, QList<std::optional<QString>> &expected,
                   const Name &name, const QString &value)
{
    try {
        ini.writeString(name.section, name.key, value);
    } catch (const ui::IniWriteError &e) {
        fuzz::fail("a write to the scratch directory succeeds", __FILE__, __LINE__, QString::fromUtf8(e.what()));
    }
    FUZZ_CHECK_DETAIL(ini.readString(name.section, name.key) == value, name.section + u'/' + name.key);
    const ui::IniFile other(ini.fileName());
    FUZZ_CHECK_DETAIL(other.readString(name.section, name.key) == value, name.section + u'/' + name.key);
    for (qsizetype i = 0; i < probes.size(); ++i) {
        if (sameName(probes[i], name))
            expected[i] = value;
    }
    const QList<std::optional<QString>> now = values(ini, probes);
    for (qsizetype i = 0; i < probes.size(); ++i) {
        FUZZ_CHECK_DETAIL(now[i] == expected[i], QStringLiteral("writing %1/%2 changed %3/%4")
                                                     .arg(name.section, name.key, probes[i].section, probes[i].key));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytes(data, size);
    const QString path = QDir(fuzz::scratchDir()).filePath(QStringLiteral("Orvesta.cfg"));
    fuzz::writeFile(path, bytes);

    QList<Name> probes(std::begin(ProgramKeys), std::end(ProgramKeys));
    probes += namesIn(bytes);
    ui::IniFile ini(path);
    QList<std::optional<QString>> expected = values(ini, probes);

    // A key the file has, a new key in a section it has, and a new section.
    for (qsizetype i = 0; i < probes.size(); ++i) {
        if (expected[i]) {
            writeAndCheck(ini, probes, expected, probes[i], QStringLiteral("changed value"));
            writeAndCheck(ini, probes, expected, {probes[i].section, QStringLiteral("Fuzz.Added")},
                          QStringLiteral("a=b; #c"));
            break;
        }
    }
    writeAndCheck(ini, probes, expected, {QStringLiteral("Fuzz Section"), QStringLiteral("Fuzz.Key")},
                  QStringLiteral("new value"));
    return 0;
}
