/*
 * Maps each export Format to a factory for its writer, and supplies the default rowCells that
 * turns cursor cells into values. makeWriter searches the Writers table for the requested format
 * and returns a new writer from the matching entry; a format with no entry raises WriteError.
 */
#include "export/biffwriter.h"
#include "export/clipboardwriter.h"
#include "export/delimitedwriter.h"
#include "export/difwriter.h"
#include "export/htmlwriter.h"
#include "export/rtfwriter.h"
#include "export/sylkwriter.h"
#include "export/textwriter.h"
#include "export/writer.h"
#include "export/xlsxexport.h"

namespace dataexport {

namespace {

using Make = std::unique_ptr<Writer> (*)();

template <typename W>
std::unique_ptr<Writer> make()
{
    return std::make_unique<W>();
}

struct FormatWriter {
    Format format;
    Make make;
};

// Entry order is free: makeWriter matches on the format, not on the position. Format::Excel builds
// the BIFF writer.
const FormatWriter Writers[] = {
    {Format::Html, make<HtmlWriter>},  {Format::Word, make<WordWriter>}, {Format::Text, make<TextWriter>},
    {Format::Csv, make<CsvWriter>},    {Format::Tab, make<TabWriter>},   {Format::Rtf, make<RtfWriter>},
    {Format::Dif, make<DifWriter>},    {Format::Sylk, make<SylkWriter>}, {Format::Clipboard, make<ClipboardWriter>},
    {Format::Excel, make<BiffWriter>}, {Format::Xlsx, make<XlsxWriter>},
};

} // namespace

// Converts each of the count cells with db::toVariant into one Row and hands it to row(), so a
// writer that only implements row() still accepts cursor cells.
void Writer::rowCells(const db::Cell *cells, int count)
{
    db::Row values;
    values.reserve(count);
    for (int i = 0; i < count; ++i)
        values.append(db::toVariant(cells[i]));
    row(values);
}

std::unique_ptr<Writer> makeWriter(Format format)
{
    for (const FormatWriter &w : Writers)
        if (w.format == format)
            return w.make();
    throw WriteError(QStringLiteral("This export format is not available in this build."));
}

} // namespace dataexport
