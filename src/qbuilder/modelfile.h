#pragma once

#include "qbuilder/columnloader.h"
#include "qbuilder/querymodel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qb {

inline const QString ModelFileMark = QStringLiteral("# VA400DEzudade");

// The window's state a model file keeps (lines 4 and 5).
struct WindowLayout {
    bool maximised = false;
    int top = 0;
    int left = 0;
    int height = 0;
    int width = 0;
    bool showTables = true; // the hidden table list's button, down from the start
    int tableListWidth = 0;
    bool showPages = true;
    int pagesHeight = 0;
};

// What a model file holds besides the query model.
struct ModelSettings {
    WindowLayout layout;
    QString databaseName;
    bool showSystemTables = false;
};

// The whole file: UTF-8, every line ended by CR LF.
QByteArray WriteModelFile(const QueryModel &model, const ModelSettings &settings);

// Writes the bytes at once through a temporary file; the error text, empty on success.
QString SaveModelFile(const QString &path, const QByteArray &bytes);

struct ModelRead {
    bool loaded = false;  // false: the file is no model file; the model is unchanged
    QString error;        // why it was not loaded, or why reading stopped early
    QStringList skipped;  // lines left out, each with its line number and the reason
    ModelSettings settings;
    bool settingsRead = false; // lines 4 to 7 were read whole
};

// Reads a model file into `model`, cleared first as New Model does (the alias count goes
// on). Boxes get their fields from `columns`; their names are made again under the given
// naming, so a file saved under the other naming finds its tables. Damaged lines are left
// out and listed; a number that is not one stops the reading with what was read kept.
ModelRead ReadModelFile(const QByteArray &bytes, const QString &fileName, const ColumnSource &columns, bool sqlNaming,
                        QueryModel &model);

// The bytes as text: UTF-8, or a single-byte code page when they are not valid UTF-8.
QString DecodeModelText(const QByteArray &bytes);

// The token reader: the text before the first ","; without one, before the first ";";
// without either, nothing and the line stays. The token and its delimiter leave the line.
QString TakeToken(QString &line);

} // namespace qb
