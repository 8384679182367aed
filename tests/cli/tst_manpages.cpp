// The man pages name every option the programs take, and man renders them without a warning.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

namespace {

// The text of a man page with its escapes for dashes and fonts taken out.
QString plainText(const QString &roff)
{
    // Removes "\-", the font switches \fB, \fI, \fR and \fP, and the zero-width "\&". For example
    // "\fB\-\-data\-dir\fR" becomes "--data-dir".
    QString text = roff;
    text.replace(QLatin1String("\\-"), QLatin1String("-"));
    text.remove(QRegularExpression(QStringLiteral(R"(\\f[BIRP])")));
    text.remove(QLatin1String("\\&"));
    return text;
}

// The offscreen platform lets the GUI program print --help without a display, and MANWIDTH and the
// UTF-8 C locale keep man's output stable. Returns stdout; a crash sets status to -1.
QString run(const QString &program, const QStringList &args, QString *errors = nullptr, int *status = nullptr)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    // When the program does not finish, errors and status are left as the caller set them, and the
    // returned text names the failure.
    if (!p.waitForFinished(-1))
        return QStringLiteral("<%1 did not run: %2>").arg(program, p.errorString());
    if (errors)
        *errors = QString::fromUtf8(p.readAllStandardError());
    if (status)
        *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestManPages : public QObject {
    Q_OBJECT

private slots:
    void everyOptionIsDocumented_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("page");
        QTest::newRow("orvesta-sql") << QStringLiteral(ORVESTA_SQL) << QStringLiteral(ORVESTA_MAN_DIR "/orvesta-sql.1");
        QTest::newRow("orvesta") << QStringLiteral(ORVESTA_APP) << QStringLiteral(ORVESTA_MAN_DIR "/orvesta.1");
    }

    void everyOptionIsDocumented()
    {
        QFETCH(QString, program);
        QFETCH(QString, page);
        int status = -1;
        const QString help = run(program, {QStringLiteral("--help")}, nullptr, &status);
        QCOMPARE(status, 0);
        QStringList options;
        // The lookbehind rejects a match that follows a word character or a dash, so "---x" and
        // "a--b" give nothing. Names start with a lower-case letter: "--data-dir," captures
        // "data-dir".
        const QRegularExpression longOption(QStringLiteral(R"((?<![\w-])--([a-z][a-z0-9-]*))"));
        for (const QRegularExpressionMatch &m : longOption.globalMatch(help))
            if (!options.contains(m.captured(1)))
                options << m.captured(1);
        // Every program takes these; a help text without them was not read.
        QVERIFY2(options.contains(QStringLiteral("data-dir")) && options.contains(QStringLiteral("system")),
                 qPrintable(help));
        QFile file(page);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(page));
        const QString text = plainText(QString::fromUtf8(file.readAll()));
        QStringList missing;
        for (const QString &option : std::as_const(options))
            if (!text.contains(QRegularExpression(QStringLiteral("--%1(?![a-z0-9-])").arg(option))))
                missing << QStringLiteral("--") + option;
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not in %1: %2").arg(page, missing.join(u' '))));
    }

    void rendersWithoutWarnings_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("orvesta-sql") << QStringLiteral(ORVESTA_MAN_DIR "/orvesta-sql.1");
        QTest::newRow("orvesta") << QStringLiteral(ORVESTA_MAN_DIR "/orvesta.1");
    }

    void rendersWithoutWarnings()
    {
        QFETCH(QString, page);
        const QString man = QStandardPaths::findExecutable(QStringLiteral("man"));
        const QString lexgrog = QStandardPaths::findExecutable(QStringLiteral("lexgrog"));
        // Both tools are looked up on PATH, and the test is skipped when either is absent.
        if (man.isEmpty() || lexgrog.isEmpty())
            QSKIP("man-db is not installed (scripts/setup.sh installs it)");
        QString errors;
        int status = -1;
        const QString shown =
            run(man, {QStringLiteral("--warnings"), QStringLiteral("-E"), QStringLiteral("UTF-8"), QStringLiteral("-l"),
                      page},
                &errors, &status);
        QCOMPARE(status, 0);
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
        // Each heading must stand alone on a line of the rendered page, checked line by line with
        // MultilineOption.
        for (const char *section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "FILES", "EXIT STATUS", "EXAMPLES"})
            QVERIFY2(shown.contains(QRegularExpression(QStringLiteral("^%1$").arg(QLatin1String(section)),
                                                       QRegularExpression::MultilineOption)),
                     section);
        // The whatis line that mandb indexes.
        const QString whatis = run(lexgrog, {page}, &errors, &status);
        QCOMPARE(status, 0);
        QVERIFY2(whatis.contains(QLatin1String(" - ")), qPrintable(whatis));
    }
};

QTEST_GUILESS_MAIN(TestManPages)
#include "tst_manpages.moc"
