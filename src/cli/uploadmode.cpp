#include "cli/modes.h"
#include "cli/scriptinput.h"
#include "cli/session.h"
#include "host/commandrunner.h"
#include "host/sourceupload.h"

namespace cli {

namespace {

// One line per line break; a final line break ends the last line rather than starting an
// empty one, and a CR before it (a file written on Windows) is no part of the line.
QStringList textLines(const QString &text)
{
    QStringList lines = text.split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    return lines;
}

} // namespace

void uploadMember(const Options &options, QTextStream &out)
{
    // Names and text are checked before the host is reached.
    host::SourceUpload::checkedTarget(options.target.library, options.target.file, options.member,
                                      options.sourceType);
    const QStringList lines = textLines(readScript(options.scriptFile, options.encoding));
    const std::unique_ptr<db::Connection> connection = openConnection(options);
    host::CommandRunner runner(*connection, !options.systemNaming);
    host::SourceUpload upload(runner);
    upload.run(options.target.library, options.target.file, options.member, options.sourceType, lines);
    out << "Lines uploaded: " << lines.size() << '\n';
}

} // namespace cli
