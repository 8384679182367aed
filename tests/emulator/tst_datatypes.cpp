// Values keep the host's semantics: fixed-length CHAR, exact DECIMAL/NUMERIC digits and
// scale, integer ranges, and date/time forms.
#include "testsupport.h"

#include <QDate>
#include <QTime>

using testsupport::errorId;
using testsupport::rows;
using testsupport::value;

// Every test shares one table, QGPL.TYPES, created once in initTestCase and emptied by cleanup, so
// each test or data row starts with no rows and inserts its own row with ID 1.
class TstDataTypes : public QObject {
    Q_OBJECT

private:
    // Holds the embedded database's files; trimCharDecidesTrailingBlanks opens a second connection
    // on the same path to see the same rows.
    testsupport::DataDir m_dir;
    // The connection every test uses; as trimCharDecidesTrailingBlanks shows, it returns fetched
    // CHAR values without their trailing blanks.
    std::unique_ptr<emu::EmuConnection> m_c;

private slots:
    void initTestCase()
    {
        m_c = testsupport::connectEmbedded(m_dir.path());
        // Each column name carries its type and size, e.g. D52 is DECIMAL(5, 2) and N72 is
        // NUMERIC(7, 2); only ID is NOT NULL, so an insert may name ID alone.
        m_c->executeDirect(QStringLiteral(
            "CREATE TABLE QGPL.TYPES (ID INTEGER NOT NULL, C5 CHAR(5), V5 VARCHAR(5), D52 DECIMAL(5, 2),"
            " N72 NUMERIC(7, 2), D312 DECIMAL(31, 2), S SMALLINT, B BIGINT, R REAL, F DOUBLE, DT DATE, TM TIME,"
            " TS TIMESTAMP)"));
    }

    // Qt Test calls this after every test function and every data row, which is why assignments
    // can expect a count of 0 after a rejected insert.
    void cleanup()
    {
        // DELETE of no rows is SQL0100; keep the table empty between cases either way.
        try {
            m_c->executeDirect(QStringLiteral("DELETE FROM QGPL.TYPES"));
        } catch (const db::DatabaseError &) {
        }
    }

    // 'ab' stored in CHAR(5) is padded to five characters, while VARCHAR(5) keeps its two, so
    // LENGTH gives 5 and 2 and the concatenation shows three blanks before the bar.
    void charIsFixedLength()
    {
        m_c->executeDirect(QStringLiteral("INSERT INTO QGPL.TYPES (ID, C5, V5) VALUES (1, 'ab', 'ab')"));
        QCOMPARE(value(*m_c, QStringLiteral("SELECT LENGTH(C5) FROM QGPL.TYPES")).toLongLong(), 5);
        QCOMPARE(value(*m_c, QStringLiteral("SELECT LENGTH(V5) FROM QGPL.TYPES")).toLongLong(), 2);
        QCOMPARE(value(*m_c, QStringLiteral("SELECT C5 CONCAT '|' FROM QGPL.TYPES")).toString(),
                 QStringLiteral("ab   |"));
        // Comparison ignores the padding, as on the host.
        QCOMPARE(value(*m_c, QStringLiteral("SELECT COUNT(*) FROM QGPL.TYPES WHERE C5 = 'ab'")).toLongLong(), 1);
        QCOMPARE(value(*m_c, QStringLiteral("SELECT COUNT(*) FROM QGPL.TYPES WHERE C5 = 'ab  '")).toLongLong(), 1);
    }

    // Trimming is a property of the connection, not of the stored data: the same row read through
    // a connection opened with both flags false returns 'ab' with its three blanks.
    void trimCharDecidesTrailingBlanks()
    {
        m_c->executeDirect(QStringLiteral("INSERT INTO QGPL.TYPES (ID, C5, V5) VALUES (1, 'ab', 'ab  ')"));
        QCOMPARE(value(*m_c, QStringLiteral("SELECT C5 FROM QGPL.TYPES")).toString(), QStringLiteral("ab"));
        auto untrimmed = testsupport::connectEmbedded(m_dir.path(), false, false);
        QCOMPARE(value(*untrimmed, QStringLiteral("SELECT C5 FROM QGPL.TYPES")).toString(), QStringLiteral("ab   "));
        // VARCHAR keeps what was stored, in both modes.
        QCOMPARE(value(*m_c, QStringLiteral("SELECT V5 FROM QGPL.TYPES")).toString(), QStringLiteral("ab  "));
    }

    void assignments_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("literal");
        QTest::addColumn<QString>("expected"); // stored value as text, or error:ID
        QTest::newRow("char exact") << "C5"
                                    << "'abcde'"
                                    << "abcde";
        QTest::newRow("char too long") << "C5"
                                       << "'abcdef'"
                                       << "error:SQL0404";
        QTest::newRow("char extra blanks cut") << "C5"
                                               << "'abc     '"
                                               << "abc";
        QTest::newRow("varchar too long") << "V5"
                                          << "'abcdef'"
                                          << "error:SQL0404";
        QTest::newRow("decimal scale kept") << "D52"
                                            << "1.5"
                                            << "1.50";
        // Extra fraction digits are cut, not rounded: 1.009 at scale 2 becomes 1.00, and -2.349
        // becomes -2.34, toward zero.
        QTest::newRow("decimal truncates") << "D52"
                                           << "1.009"
                                           << "1.00";
        QTest::newRow("decimal negative truncates") << "D52"
                                                    << "-2.349"
                                                    << "-2.34";
        // -0.001 cut to two places leaves zero, shown without a sign.
        QTest::newRow("decimal tiny negative is zero") << "D52"
                                                       << "-0.001"
                                                       << "0.00";
        QTest::newRow("decimal from text") << "D52"
                                           << "'12.3'"
                                           << "12.30";
        QTest::newRow("decimal max") << "D52"
                                     << "999.99"
                                     << "999.99";
        // 1000 needs four integer digits but DECIMAL(5, 2) leaves room for three (999.99 is the
        // largest), so the insert fails with SQL0406.
        QTest::newRow("decimal overflow") << "D52"
                                          << "1000"
                                          << "error:SQL0406";
        QTest::newRow("decimal not numeric") << "D52"
                                             << "'abc'"
                                             << "error:SQL0420";
        QTest::newRow("numeric zoned") << "N72"
                                       << "12345.678"
                                       << "12345.67";
        QTest::newRow("decimal 31 digits exact") << "D312"
                                                 << "'12345678901234567890123456789.12'"
                                                 << "12345678901234567890123456789.12";
        // The 31 digits must survive exactly even without quotes, which a conversion through
        // double could not do.
        QTest::newRow("decimal 31 digits from a plain literal") << "D312"
                                                                << "12345678901234567890123456789.12"
                                                                << "12345678901234567890123456789.12";
        QTest::newRow("smallint range") << "S"
                                        << "32767"
                                        << "32767";
        // One past 32767, the largest SMALLINT value.
        QTest::newRow("smallint overflow") << "S"
                                           << "32768"
                                           << "error:SQL0406";
        QTest::newRow("bigint") << "B"
                                << "9223372036854775807"
                                << "9223372036854775807";
        QTest::newRow("date") << "DT"
                              << "'2025-02-28'"
                              << "2025-02-28";
        // February has no 30th day, so the text is rejected as a date with SQL0181.
        QTest::newRow("date invalid") << "DT"
                                      << "'2025-02-30'"
                                      << "error:SQL0181";
        // The dot-separated time is accepted; the expected text has colons because assignments
        // formats a QTime as HH:mm:ss.
        QTest::newRow("time") << "TM"
                              << "'13.45.10'"
                              << "13:45:10";
        QTest::newRow("time with colons") << "TM"
                                          << "'13:45:10'"
                                          << "13:45:10";
        QTest::newRow("timestamp keeps microseconds") << "TS"
                                                      << "'2025-03-14-14.30.00.123456'"
                                                      << "2025-03-14-14.30.00.123456";
        // The ISO form with a space and colons comes back in the host's dashed form, with six zero
        // fraction digits.
        QTest::newRow("timestamp iso form") << "TS"
                                            << "'2025-03-14 14:30:00'"
                                            << "2025-03-14-14.30.00.000000";
    }

    void assignments()
    {
        QFETCH(QString, column);
        QFETCH(QString, literal);
        QFETCH(QString, expected);
        // Every row inserts ID 1 plus one column, so the table never holds more than one row and
        // the SELECTs below need no WHERE.
        const QString insert = QStringLiteral("INSERT INTO QGPL.TYPES (ID, %1) VALUES (1, %2)").arg(column, literal);
        const QString err = errorId(*m_c, insert);
        if (expected.startsWith(QLatin1String("error:"))) {
            // mid(6) drops the "error:" prefix, leaving the message id, e.g. "SQL0404".
            QCOMPARE(err, expected.mid(6));
            // A rejected value leaves nothing behind.
            QCOMPARE(value(*m_c, QStringLiteral("SELECT COUNT(*) FROM QGPL.TYPES")).toLongLong(), 0);
            return;
        }
        QCOMPARE(err, QString());
        const QVariant v = value(*m_c, QStringLiteral("SELECT %1 FROM QGPL.TYPES").arg(column));
        // Dates and times are formatted into fixed text so they compare with the expected strings;
        // other values use toString, which keeps the decimal scale, e.g. "1.50".
        const QString text = v.typeId() == QMetaType::QDate   ? v.toDate().toString(QStringLiteral("yyyy-MM-dd"))
                             : v.typeId() == QMetaType::QTime ? v.toTime().toString(QStringLiteral("HH:mm:ss"))
                                                              : v.toString();
        QCOMPARE(text, expected);
        // UPDATE applies the same rules.
        if (column == u"D52" && !expected.startsWith(u'-')) {
            // Adding 0.005 to a non-negative value at scale 2 is cut back to the same value (1.50
            // + 0.005 = 1.505 gives 1.50; 999.99 + 0.005 gives 999.99, still in range); a negative
            // one would change (-2.34 + 0.005 = -2.335 gives -2.33), hence the sign check.
            m_c->executeDirect(QStringLiteral("UPDATE QGPL.TYPES SET D52 = D52 + 0.005"));
            QCOMPARE(value(*m_c, QStringLiteral("SELECT D52 FROM QGPL.TYPES")).toString(), expected);
        }
    }

    void metadataDescribesHostTypes()
    {
        // The table is empty here; the column descriptions come from the cursor without fetching a
        // row.
        auto cursor =
            m_c->openCursor(QStringLiteral("SELECT C5, V5, D52, N72, S, B, R, F, DT, TM, TS FROM QGPL.TYPES"));
        struct Expect {
            const char *type;
            int length, scale, native;
        };
        // Lengths and native sizes differ by storage form: NUMERIC(7, 2) takes 7 bytes, one per
        // digit, while DECIMAL(5, 2) takes 3, and VARCHAR(5) takes 7 against CHAR(5)'s 5.
        const Expect expect[] = {{"CHAR", 5, 0, 5},    {"VARCHAR", 5, 0, 7},    {"DECIMAL", 5, 2, 3},
                                 {"NUMERIC", 7, 2, 7}, {"SMALLINT", 5, 0, 2},   {"BIGINT", 19, 0, 8},
                                 {"REAL", 7, 0, 4},    {"DOUBLE", 15, 0, 8},    {"DATE", 10, 0, 10},
                                 {"TIME", 8, 0, 8},    {"TIMESTAMP", 26, 0, 26}};
        const auto &cols = cursor->columns();
        QCOMPARE(cols.size(), qsizetype(std::size(expect)));
        for (qsizetype i = 0; i < cols.size(); ++i) {
            QCOMPARE(cols[i].typeName, QString::fromLatin1(expect[i].type));
            QCOMPARE(cols[i].length, expect[i].length);
            QCOMPARE(cols[i].scale, expect[i].scale);
            QCOMPARE(cols[i].nativeSize, expect[i].native);
            // None of the selected columns is declared NOT NULL; ID, the only one that is, is not
            // selected.
            QVERIFY(cols[i].nullable);
        }
    }

    void nullsAndNotNull()
    {
        // Columns left out of the insert are null, as the D52 check shows; only ID refuses an
        // explicit NULL, with SQL0407.
        m_c->executeDirect(QStringLiteral("INSERT INTO QGPL.TYPES (ID) VALUES (1)"));
        QVERIFY(value(*m_c, QStringLiteral("SELECT D52 FROM QGPL.TYPES")).isNull());
        QCOMPARE(errorId(*m_c, QStringLiteral("INSERT INTO QGPL.TYPES (ID) VALUES (NULL)")), QStringLiteral("SQL0407"));
    }

    // Without a value, NOT NULL WITH DEFAULT fills by type: blanks for CHAR and zero for DECIMAL;
    // S takes its own 'ab', read back without padding through m_c. QGPL.DFT is left in place,
    // since cleanup only empties QGPL.TYPES.
    void withDefaultFillsByType()
    {
        m_c->executeDirect(QStringLiteral("CREATE TABLE QGPL.DFT (K INTEGER NOT NULL, C CHAR(3) NOT NULL WITH DEFAULT,"
                                          " D DECIMAL(5, 2) NOT NULL WITH DEFAULT, S CHAR(4) DEFAULT 'ab',"
                                          " DT DATE NOT NULL WITH DEFAULT)"));
        m_c->executeDirect(QStringLiteral("INSERT INTO QGPL.DFT (K) VALUES (1)"));
        const db::Row r = rows(*m_c, QStringLiteral("SELECT C CONCAT '|', D, S, DT FROM QGPL.DFT")).first();
        // The concatenation shows that the CHAR(3) default is three blanks, which trimming would
        // otherwise hide.
        QCOMPARE(r[0].toString(), QStringLiteral("   |"));
        QCOMPARE(r[1].toString(), QStringLiteral("0.00"));
        QCOMPARE(r[2].toString(), QStringLiteral("ab"));
        // Only that DT holds a value is checked, not which date.
        QVERIFY(r[3].isValid());
    }
};

// The moc include is needed because a Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstDataTypes)
#include "tst_datatypes.moc"
