// DDS source of a physical file, compiled the way CRTPF reads its source member: one line per
// record, trailing blanks dropped.
#include "emulator/ddscompiler.h"
#include "fuzzsupport.h"

#include <QSet>

namespace {

const QString Library = QStringLiteral("FUZZLIB");
const QString File = QStringLiteral("FUZZPF");

QStringList sourceLines(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList lines = sourceLines(fuzz::text(data, size));
    const emu::DdsResult result = emu::compileDds(lines, Library, File);

    // Messages come in source line order and name a line of the source.
    int previous = 1;
    bool stops = false;
    for (const emu::DdsMessage &m : result.messages) {
        FUZZ_CHECK_DETAIL(m.line >= previous && m.line <= std::max<qsizetype>(1, lines.size()), m.id);
        FUZZ_CHECK(!m.id.isEmpty() && !m.text.isEmpty());
        previous = m.line;
        stops = stops || m.severity >= 20;
    }
    FUZZ_CHECK(result.ok == !stops);
    if (!result.ok)
        return 0;

    // A file that compiled is one CRTPF can create: named as asked, with a record format,
    // fields of distinct names and sound types, and key fields among them, each once.
    const emu::FileSpec &spec = result.spec;
    FUZZ_CHECK(spec.library == Library && spec.name == File);
    FUZZ_CHECK(!spec.format.isEmpty());
    FUZZ_CHECK(!spec.fields.isEmpty());
    QSet<QString> fields;
    for (const emu::FieldDef &f : spec.fields) {
        FUZZ_CHECK(!f.name.isEmpty());
        FUZZ_CHECK_DETAIL(!fields.contains(f.name), f.name);
        FUZZ_CHECK_DETAIL(emu::FieldDef::isKnownType(f.sqlType), f.sqlType);
        const bool decimal = f.sqlType == u"DECIMAL" || f.sqlType == u"NUMERIC";
        if (f.isCharacter() || decimal)
            FUZZ_CHECK_DETAIL(f.length >= 1, f.name);
        if (decimal)
            FUZZ_CHECK_DETAIL(f.scale >= 0 && f.scale <= f.length, f.name);
        fields.insert(f.name);
    }
    QSet<QString> keys;
    for (const emu::KeyField &k : spec.keys) {
        FUZZ_CHECK_DETAIL(fields.contains(k.name) && !keys.contains(k.name), k.name);
        keys.insert(k.name);
    }
    return 0;
}
