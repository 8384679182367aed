/*
 * Opens the table designer on 8000 generated fields and times two things. The first is switching
 * to its SQL and DDS tabs, against calling the DDL and DDS generators directly. The second is a
 * thousand inserts and then a thousand deletes in the middle of the field list, against the same
 * on a bare MemTable. benchDesigner builds the records, a Session and main window on the data
 * directory, opens the designer form and passes it to tabs and then edits, evaluated left to right
 * in the braced list. Because edits deletes as many rows as it inserts, the list ends at 8000
 * rows, which is checked.
 */
#include "designerbench.h"

#include "app/mainform.h"
#include "app/session.h"
#include "db/memtable.h"
#include "host/generators.h"
#include "table/dbform.h"
#include "table/fieldrows.h"
#include "table/tabledefinition.h"
#include "ui/settings.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>

namespace bench {

namespace {

constexpr int Fields = 8000;
constexpr int Edits = 1000;

// Types cycle through six letters by i % 6. "A" fields get length 20 with 0 digits, all others
// length 4 with 9 digits, and only P and S get 2 decimals. For i = 7: name F00007, type P, 4/9/2,
// nullable Y because 7 is odd.
host::FieldRecord field(int i)
{
    host::FieldRecord f;
    f.WHFLDE = QStringLiteral("F%1").arg(i, 5, 10, QLatin1Char('0'));
    static const char *const letters[] = {"A", "P", "S", "B", "L", "Z"};
    f.WHFLDT = QString::fromLatin1(letters[i % 6]);
    f.WHFLDB = f.WHFLDT == u"A" ? 20 : 4;
    f.WHFLDD = f.WHFLDT == u"A" ? 0 : 9;
    f.WHFLDP = f.WHFLDT == u"P" || f.WHFLDT == u"S" ? 2 : 0;
    f.WHFTXT = QStringLiteral("Field number %1").arg(i);
    f.WHNULL = i % 2 ? QStringLiteral("Y") : QStringLiteral("N");
    f.WHVARL = QStringLiteral("N");
    return f;
}

Outcome tabs(table::TDBForm &form, const QList<host::FieldRecord> &fields, bool labels)
{
    Outcome o;
    o.name = QStringLiteral("designer tabs");
    o.goal = 15;
    qsizetype shownLines = 0;
    o.oursMs = bestMs(3, [&] {
        // Each run returns to the fields tab and clears both editors outside the timer. The timed
        // switch therefore starts from empty editors, and the line count afterwards shows what the
        // tabs filled in.
        form.PageControl->setCurrentWidget(form.TSFields);
        form.Memoddl->clear();
        form.MemoDDS->clear();
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        form.PageControl->setCurrentWidget(form.TSSql);
        form.PageControl->setCurrentWidget(form.TSDds);
        QApplication::processEvents();
        const qint64 ns = t.nsecsElapsed();
        shownLines = form.Memoddl->blockCount() + form.MemoDDS->blockCount();
        return ns;
    });
    qsizetype rawLines = 0;
    o.rawMs = bestMs(3, [&] {
        QElapsedTimer t;
        t.start();
        QStringList ddl, dds;
        host::GenerateDDL(fields, ddl, QStringLiteral("BENCH"), QStringLiteral("WIDE"), labels);
        host::GenerateDDS(fields, dds, QStringLiteral("BENCH"), QStringLiteral("WIDE"), true, false);
        const qint64 ns = t.nsecsElapsed();
        // DDL entries are joined with \n and have \r removed, so one entry holding line breaks
        // counts as several lines. DDS entries count one each. For example, {"A\r\nB", "C"} gives
        // "A\nB\nC", with 2 newlines + 1 = 3 lines.
        rawLines = ddl.join(u'\n').remove(u'\r').count(u'\n') + 1 + dds.size();
        return ns;
    });
    if (shownLines != rawLines)
        o.failures << QStringLiteral("the tabs show %1 lines, the generators make %2").arg(shownLines).arg(rawLines);
    return o;
}

Outcome edits(table::TDBForm &form, const QList<host::FieldRecord> &fields)
{
    Outcome o;
    o.name = QStringLiteral("designer edits");
    o.goal = 5;
    int resets = 0;
    // Any modelReset on the grid's model during the edits is counted and reported as a failure, so
    // inserts and deletes have to reach the view without a reset.
    const QMetaObject::Connection counting = QObject::connect(form.FieldGrid->model(), &QAbstractItemModel::modelReset,
                                                              [&resets] { ++resets; });
    const host::FieldRecord extra = field(Fields);
    o.oursMs = bestMs(3, [&] {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < Edits; ++i)
            form.insertField(form.DFields->rowCount() / 2, extra);
        for (int i = 0; i < Edits; ++i)
            form.deleteField(form.DFields->rowCount() / 2);
        QApplication::processEvents();
        return t.nsecsElapsed();
    });
    // The bare table is filled from the same records outside the timer, through the same fieldRow
    // conversion the form uses.
    db::MemTable bare(table::TableDefinition::fieldListFields());
    for (const host::FieldRecord &f : fields)
        bare.append(table::fieldRow(bare, f, 0));
    const db::MemRow row = table::fieldRow(bare, extra, 0);
    o.rawMs = bestMs(3, [&] {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < Edits; ++i)
            bare.insert(bare.rowCount() / 2, row);
        for (int i = 0; i < Edits; ++i)
            bare.remove(bare.rowId(bare.rowCount() / 2));
        return t.nsecsElapsed();
    });
    // The counter is disconnected before the checks, so nothing later adds to resets.
    QObject::disconnect(counting);
    if (resets > 0)
        o.failures << QStringLiteral("the grid model was reset %1 times").arg(resets);
    if (form.DFields->rowCount() != Fields || form.FieldGrid->model()->rowCount() != Fields)
        o.failures << QStringLiteral("the list holds %1 fields afterwards").arg(form.DFields->rowCount());
    return o;
}

} // namespace

QList<Outcome> benchDesigner(const QString &dataDir)
{
    QList<host::FieldRecord> fields;
    for (int i = 0; i < Fields; ++i)
        fields << field(i);
    Session session(dataDir);
    TMainForm main(session);
    main.show();
    table::TDBForm *form = main.OpenDesigner(fields, QStringLiteral("BENCH"));
    form->E_table->setText(QStringLiteral("WIDE"));
    QApplication::processEvents();
    // The SQL tab labels the columns as the configuration says.
    return {tabs(*form, fields, session.settings().flag(ui::Setting::DdsComments)), edits(*form, fields)};
}

} // namespace bench
