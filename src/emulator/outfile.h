#pragma once

#include "emulator/clsupport.h"
#include "emulator/fielddef.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

namespace emu {

// The layout of an IBM model outfile (QSYS/QADSPFFD with format QWHDRFFD, ...).
struct OutfileModel {
    QString library, file, format;
    QList<FieldDef> fields;
};

// Rows of a model filled by field name, in the model's field order; fields nobody sets
// stay blank (character) or zero (numeric).
class OutfileRows {
public:
    explicit OutfileRows(const OutfileModel &model);
    void newRow();
    void set(const QString &field, const QVariant &value); // on the row begun last
    const QList<QList<QVariant>> &rows() const { return m_rows; }
    qsizetype size() const { return m_rows.size(); }

private:
    const OutfileModel &m_model;
    QHash<QString, int> m_index;
    QList<QList<QVariant>> m_rows;
};

// Writes rows into the OUTFILE of a display command, as the host does: the file is made
// from the model when absent (with a member named like it), the member of OUTMBR is
// added when missing, and its rows are replaced (*REPLACE, the default) or appended
// (*ADD). An existing file must have the model's record format.
void writeOutfile(ClContext &c, const QString &outfileParam, const QList<ClValue> &outmbr, const OutfileModel &model,
                  const QList<QList<QVariant>> &rows);

} // namespace emu
