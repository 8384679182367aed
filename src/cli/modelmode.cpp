/*
 * Implements --model: reads a query-builder model file, has each table's columns loaded through a
 * host connection, and writes the model back to the --save file when one is named. It then prints
 * the generated SQL. Every failure along the way is thrown as InputError.
 */
#include "cli/errors.h"
#include "cli/modes.h"
#include "cli/session.h"
#include "qbuilder/modelfile.h"
#include "qbuilder/sqlgenerator.h"

#include <QFile>
#include <QFileInfo>

namespace cli {

void printModelSql(const Options &options, QTextStream &out)
{
    QFile file(options.modelFile);
    if (!file.open(QIODevice::ReadOnly))
        throw InputError{QStringLiteral("cannot read %1: %2").arg(options.modelFile, file.errorString())};
    const QByteArray bytes = file.readAll();
    const std::unique_ptr<db::Connection> connection = openConnection(options);
    const bool sqlNaming = !options.systemNaming;
    // The model reader asks for each table's columns by name; the lambda holds the connection,
    // which stays open for the whole of ReadModelFile.
    const auto columns = [&](const QString &name) { return qb::LoadColumns(*connection, sqlNaming, name); };
    qb::QueryModel model;
    const qb::ModelRead read =
        qb::ReadModelFile(bytes, QFileInfo(options.modelFile).fileName(), columns, sqlNaming, model);
    if (!read.loaded)
        throw InputError{read.error};
    QTextStream err(stderr);
    // Lines the reader skipped go to standard error and are flushed before any later InputError
    // can be thrown.
    for (const QString &line : read.skipped)
        err << line << '\n';
    err.flush();
    // A file whose reading stopped half way is neither saved nor turned into SQL.
    if (!read.error.isEmpty())
        throw InputError{read.error};
    if (!options.saveFile.isEmpty()) {
        const QString error = qb::SaveModelFile(options.saveFile, qb::WriteModelFile(model, read.settings));
        if (!error.isEmpty())
            throw InputError{error};
    }
    const qb::Generated generated = qb::GenerateSql(model);
    if (!generated.ok())
        throw InputError{generated.message};
    out << generated.sql;
}

} // namespace cli
