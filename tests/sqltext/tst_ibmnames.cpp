// IBM i system object names.
#include "sqltext/ibmnames.h"

#include <QtTest>

class TestIbmNames : public QObject {
    Q_OBJECT

private slots:
    void isSystemName_data();
    void isSystemName();
};

void TestIbmNames::isSystemName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    // Valid names are one to ten characters, with an upper-case letter or $, # or @ first, then
    // digits and underscores as well.
    QTest::newRow("letters") << "QSOURCE" << true;
    QTest::newRow("one letter") << "A" << true;
    QTest::newRow("ten characters") << "ABCDEFGHIJ" << true;
    // Eleven characters is one over the limit.
    QTest::newRow("eleven characters") << "ABCDEFGHIJK" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("special starts") << "$#@" << true;
    QTest::newRow("digits and underscore inside") << "A1_2" << true;
    QTest::newRow("digit first") << "1ABC" << false;
    QTest::newRow("underscore first") << "_ABC" << false;
    // The same letters pass in upper case.
    QTest::newRow("lower case") << "qsource" << false;
    QTest::newRow("period") << "A.B" << false;
    QTest::newRow("slash") << "A/B" << false;
    QTest::newRow("blank") << "A B" << false;
    QTest::newRow("quote") << "A'B" << false;
    QTest::newRow("double quote") << "\"A\"" << false;
    QTest::newRow("parenthesis") << "A)" << false;
    // A special value starting with * is not a name.
    QTest::newRow("special value") << "*NONE" << false;
    // Letters outside A to Z, such as an accented one, are refused.
    QTest::newRow("accented letter") << QStringLiteral("CAF\u00C9") << false;
}

void TestIbmNames::isSystemName()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QCOMPARE(sqltext::isSystemName(name), valid);
}

QTEST_GUILESS_MAIN(TestIbmNames)
#include "tst_ibmnames.moc"
