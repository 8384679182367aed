// "Field Property": the size rules and messages of each type, the controls a type enables,
// and the chosen type kept with the field and generated as chosen.
#include "host/generators.h"
#include "support/scriptedprompter.h"
#include "table/newfield.h"
#include "ui/keyedcombobox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

namespace {

// Returns the index of the named type in host::FieldTypes(), which is also its row in the dialog's
// type combo, or -1 when no type has that name; setCurrentIndex(-1) then leaves the combo with
// nothing chosen.
int rowOf(const char *name)
{
    const QList<host::FieldType> &types = host::FieldTypes();
    for (int i = 0; i < types.size(); ++i)
        if (types[i].name == QLatin1String(name))
            return i;
    return -1;
}

// The column line of the generated script without the name and the line's comma.
QString ddlType(const host::FieldRecord &f)
{
    QStringList lines;
    host::GenerateDDL({f}, lines, QStringLiteral("LIB"), QStringLiteral("FILE"), false);
    // QStringList::value yields an empty string when the script has fewer than three lines, so a
    // short script fails the comparison instead of reading past the end.
    return lines.value(2).mid(17);
}

// Columns 30-37 of the DDS field line: length, type and decimals.
QString ddsLength(const host::FieldRecord &f)
{
    QStringList lines;
    host::GenerateDDS({f}, lines, QStringLiteral("LIB"), QStringLiteral("FILE"), false, false);
    // Index 29 is column 30 and eight characters reach column 37; for Packed 9,2 this gives "
    // 9P 2", the length right-aligned in five characters, then the type letter, a blank and the
    // decimals.
    return lines.value(4).mid(29, 8);
}

} // namespace

// Drives table::TNewField through its own widgets and checks the messages raised, the record it
// returns, the DDL and DDS generated from that record, and how the record shows when the dialog is
// opened on it again.
class TestFieldDialog : public QObject {
    Q_OBJECT

private:
    // Records each message the dialog raises in asked, with its text and icon; init empties it
    // before every test row, so the counts in save start at zero.
    testsupport::ScriptedPrompter m_prompter;

    // Fills the dialog as a user would and presses Save.
    static void fill(table::TNewField &dialog, const QString &name, int row, int size, int decimals, bool allowNull)
    {
        dialog.E_FieldName->setText(name);
        // The type is set before size and decimals because the type decides which of them are
        // enabled; boxes left disabled keep their values, so date and time rows can pass a size of
        // 0 with no effect.
        dialog.KC_FieldType->setCurrentIndex(row);
        if (dialog.E_Size->isEnabled())
            dialog.E_Size->setValue(size);
        if (dialog.E_Decimal->isEnabled())
            dialog.E_Decimal->setValue(decimals);
        dialog.CHB_AlwNull->setChecked(allowNull);
        // Save runs its checks within the click, so result() and the prompter's records can be
        // read right after fill returns.
        QTest::mouseClick(dialog.B_Save, Qt::LeftButton);
    }

private slots:
    void init() { m_prompter.asked.clear(); }

    // An empty message means the save must succeed; ddl and dds are compared only then and stay
    // empty in rows that expect a message.
    void save_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("message"); // empty: saved
        QTest::addColumn<QString>("ddl");
        QTest::addColumn<QString>("dds");
        // Wraps rowOf so each row names its type as it appears in the combo, e.g. row("Packed").
        const auto row = [](const char *name) { return rowOf(name); };
        QTest::newRow("packed, the example") << "AMOUNT" << row("Packed") << 9 << 2 << "" << "DECIMAL(9, 2) NOT NULL"
                                             << "    9P 2";
        QTest::newRow("char") << "NAME" << row("Char") << 40 << 0 << "" << "CHAR(40) NOT NULL" << "   40   ";
        QTest::newRow("char of 40000") << "NAME" << row("Char") << 40000 << 0 << "Size not Allowed (max. 32765)" << ""
                                       << "";
        // 32765 is the largest size the Char row accepts; 40000 in the row above fails with that
        // maximum quoted.
        QTest::newRow("char of the largest") << "NAME" << row("Char") << 32765 << 0 << "" << "CHAR(32765) NOT NULL"
                                             << "32765   ";
        QTest::newRow("zoned of 0") << "QTY" << row("Zoned") << 0 << 0 << "Specify size (up to 31)" << "" << "";
        QTest::newRow("zoned with more decimals than digits")
            << "QTY" << row("Zoned") << 5 << 6 << "Decimals not Allowed (0 to 5)" << "" << "";
        QTest::newRow("packed of 32") << "QTY" << row("Packed") << 32 << 0 << "Size not Allowed (max. 31)" << "" << "";
        QTest::newRow("varchar stays varying") << "NOTE" << row("VarChar") << 20 << 0 << "" << "VARCHAR(20) NOT NULL"
                                               << "   20   ";
        // The size typed does not change the type generated: Smallint with 5 still gives SMALLINT
        // and a DDS length of 4, and Integer with 3 gives INTEGER and 5, so the DDS length comes
        // from the type.
        QTest::newRow("smallint of 5 stays small") << "QTY" << row("Smallint") << 5 << 0 << "" << "SMALLINT NOT NULL"
                                                   << "    4B 0";
        QTest::newRow("integer of 3 stays integer") << "QTY" << row("Integer") << 3 << 0 << "" << "INTEGER NOT NULL"
                                                    << "    5B 0";
        QTest::newRow("integer of 10") << "QTY" << row("Integer") << 10 << 0 << "Size not Allowed (max. 9)" << ""
                                       << "";
        QTest::newRow("real") << "RATE" << row("Real") << 23 << 0 << "" << "REAL NOT NULL" << "    7F 0";
        QTest::newRow("double") << "RATE" << row("Double") << 53 << 0 << "" << "DOUBLE NOT NULL" << "   17F 0";
        // FLOAT(n) is single precision up to 24 bits, as DB2 for i reads it.
        QTest::newRow("float of 24 bits is real") << "RATE" << row("Float") << 24 << 0 << "" << "REAL NOT NULL"
                                                  << "    7F 0";
        // Float at 24 and 25 bits brackets the boundary between REAL and DOUBLE.
        QTest::newRow("float of 25 bits is double") << "RATE" << row("Float") << 25 << 0 << ""
                                                    << "DOUBLE NOT NULL" << "   17F 0";
        // Date, time and timestamp rows pass size 0 and are accepted, since their size box is
        // disabled and never set.
        QTest::newRow("date without size") << "DAY" << row("Date") << 0 << 0 << "" << "DATE NOT NULL" << "     L  ";
        QTest::newRow("time without size") << "AT" << row("Time") << 0 << 0 << "" << "TIME NOT NULL" << "     T  ";
        QTest::newRow("timestamp") << "STAMP" << row("TimeStamp") << 0 << 0 << "" << "TIMESTAMP NOT NULL"
                                   << "     Z  ";
        QTest::newRow("ttimestamp is a timestamp") << "STAMP" << row("TTimeStamp") << 0 << 0 << ""
                                                   << "TIMESTAMP NOT NULL" << "     Z  ";
        QTest::newRow("datetime") << "STAMP" << row("DateTime") << 0 << 0 << "" << "TIMESTAMP NOT NULL"
                                  << "     Z  ";
        QTest::newRow("ttime") << "AT" << row("TTime") << 0 << 0 << "" << "TIME NOT NULL" << "     T  ";
        // Row -1 leaves no type chosen, so the only check reached is the missing type.
        QTest::newRow("no type") << "X" << -1 << 5 << 0 << "Choose the field type." << "" << "";
        QTest::newRow("no name") << "" << row("Char") << 5 << 0 << "Specify the field name." << "" << "";
        // The expected text starts with the name typed, so the message quotes the user's input
        // back.
        QTest::newRow("name starting with a digit")
            << "1ST" << row("Char") << 5 << 0 << "1ST is not a valid field name" << "" << "";
        QTest::newRow("name with a parenthesis")
            << "A)B" << row("Char") << 5 << 0 << "A)B is not a valid field name" << "" << "";
    }

    void save()
    {
        QFETCH(QString, name);
        QFETCH(int, row);
        QFETCH(int, size);
        QFETCH(int, decimals);
        QFETCH(QString, message);
        QFETCH(QString, ddl);
        QFETCH(QString, dds);
        table::TNewField dialog{host::FieldRecord()};
        fill(dialog, name, row, size, decimals, false);
        // Failing rows must raise exactly one Critical message whose text starts with the expected
        // words, so more text may follow; result() stays Rejected because the dialog did not
        // accept.
        if (!message.isEmpty()) {
            QCOMPARE(m_prompter.asked.size(), 1);
            QVERIFY2(m_prompter.asked[0].text.startsWith(message), qPrintable(m_prompter.asked[0].text));
            QCOMPARE(m_prompter.asked[0].icon, QMessageBox::Critical);
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            return;
        }
        QCOMPARE(m_prompter.asked.size(), 0);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const host::FieldRecord f = dialog.field();
        QCOMPARE(f.WHFLDE, name);
        // fill always passes allowNull false, so every accepted field must carry "N" and its DDL
        // must end with NOT NULL.
        QCOMPARE(f.WHNULL, QStringLiteral("N"));
        QCOMPARE(ddlType(f), ddl);
        QCOMPARE(ddsLength(f), dds);

        // Opened again, the dialog shows the type and size chosen.
        table::TNewField again(f);
        // row is valid here, as the "no type" row returned at the message check.
        const QString chosen = host::FieldTypes()[row].name;
        const QString shown = again.KC_FieldType->currentText();
        // Rows that make the same field show as the first of them.
        const QStringList same = {QStringLiteral("DateTime"), QStringLiteral("TimeStamp"),
                                  QStringLiteral("TTimeStamp"), QStringLiteral("TTime"), QStringLiteral("Time"),
                                  QStringLiteral("Float"), QStringLiteral("Double")};
        // A single-precision float is a Real.
        const bool singleFloat = chosen == u"Float" && shown == u"Real" && f.WHFLDB == 4;
        // Accepted when the same row shows, when Float comes back as Real with WHFLDB 4 (the
        // 24-bit row generated as REAL), or when both names are in same, as when the 25-bit Float
        // comes back as Double.
        QVERIFY2(shown == chosen || singleFloat || (same.contains(shown) && same.contains(chosen)),
                 qPrintable(shown + QStringLiteral(" for ") + chosen));
        // A character field shows its length; a number the digits the host keeps for it.
        if (again.E_Size->isEnabled())
            QCOMPARE(again.E_Size->value(), host::FieldTypes()[row].letter == u'A' ? size : f.WHFLDD);
        // WHNULL "N" from the save must reopen with the null box unchecked.
        QVERIFY(!again.CHB_AlwNull->isChecked());
    }

    // Each row names a type and whether its size and decimals controls, with their labels, are
    // enabled.
    void typeEnablesControls_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("size");
        QTest::addColumn<bool>("decimals");
        QTest::newRow("char") << "Char" << true << false;
        QTest::newRow("packed") << "Packed" << true << true;
        QTest::newRow("float") << "Float" << true << true;
        QTest::newRow("integer") << "Integer" << true << false;
        QTest::newRow("date") << "Date" << false << false;
        QTest::newRow("timestamp") << "TimeStamp" << false << false;
    }

    void typeEnablesControls()
    {
        QFETCH(QString, type);
        QFETCH(bool, size);
        QFETCH(bool, decimals);
        table::TNewField dialog{host::FieldRecord()};
        // A blank record opens with no type chosen among 15 entries; the check runs before any
        // selection, since choosing one would change currentIndex.
        QCOMPARE(dialog.KC_FieldType->currentIndex(), -1);
        QCOMPARE(dialog.KC_FieldType->count(), 15);
        dialog.KC_FieldType->setCurrentIndex(rowOf(type.toLatin1().constData()));
        QCOMPARE(dialog.E_Size->isEnabled(), size);
        QCOMPARE(dialog.L_Size->isEnabled(), size);
        QCOMPARE(dialog.E_Decimal->isEnabled(), decimals);
        QCOMPARE(dialog.L_Decimal->isEnabled(), decimals);
        // The combo's key must be the letter of the type at typeRow(), which keeps the keys and
        // host::FieldTypes() in step.
        QCOMPARE(dialog.KC_FieldType->key(), QString(host::FieldTypes()[dialog.typeRow()].letter));
    }

    // A key set from outside selects the first entry with it; choosing reports the key.
    void keyedComboBox()
    {
        ui::KeyedComboBox box;
        box.addEntry(QStringLiteral("Char"), QStringLiteral("A"));
        box.addEntry(QStringLiteral("Integer"), QStringLiteral("B"));
        // Integer and Smallint share key "B", so a key alone cannot tell them apart.
        box.addEntry(QStringLiteral("Smallint"), QStringLiteral("B"));
        QCOMPARE(box.currentIndex(), -1);
        QCOMPARE(box.key(), QString());
        box.setKey(QStringLiteral("B"));
        // setKey picks the first entry with the key, so "B" lands on Integer, never Smallint.
        QCOMPARE(box.currentText(), QStringLiteral("Integer"));
        box.setKey(QStringLiteral("Z"));
        // A key no entry has clears the selection back to -1 instead of keeping the old one.
        QCOMPARE(box.currentIndex(), -1);
        QSignalSpy chosen(&box, &ui::KeyedComboBox::keyChosen);
        // Emitting activated(2) stands for the user picking Smallint; keyChosen reports that index
        // with key "B", which setKey("B") would never have chosen.
        emit box.activated(2);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen[0][0].toInt(), 2);
        QCOMPARE(chosen[0][1].toString(), QStringLiteral("B"));
    }

    // A cloned field of the host keeps its text and shows its byte length as the size.
    void clonedFieldShowsItsValues()
    {
        host::FieldRecord f;
        f.WHFLDE = QStringLiteral("NOTE");
        f.WHFLDT = QStringLiteral("A");
        // With WHVARL "Y" the record shows as VarChar and E_Size shows 30 for a WHFLDB of 32.
        f.WHFLDB = 32;
        f.WHVARL = QStringLiteral("Y");
        f.WHNULL = QStringLiteral("Y");
        f.WHFTXT = QStringLiteral("A note");
        table::TNewField dialog(f);
        QCOMPARE(dialog.KC_FieldType->currentText(), QStringLiteral("VarChar"));
        QCOMPARE(dialog.E_Size->value(), 30);
        QCOMPARE(dialog.E_Description->text(), QStringLiteral("A note"));
        QVERIFY(dialog.CHB_AlwNull->isChecked());
        QTest::mouseClick(dialog.B_Save, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Saving unchanged writes back 32, not the 30 shown, and keeps the varying flag and the
        // text.
        QCOMPARE(dialog.field().WHFLDB, 32);
        QCOMPARE(dialog.field().WHVARL, QStringLiteral("Y"));
        QCOMPARE(dialog.field().WHFTXT, QStringLiteral("A note"));
    }
};

QTEST_MAIN(TestFieldDialog)
#include "tst_fielddialog.moc"
