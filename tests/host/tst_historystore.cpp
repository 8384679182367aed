// The statement history store: its file format, the save sequence with its backup, damaged
// files on load, failed saves and the record step of a run.
#include "host/historystore.h"

#include "testsupport.h"
#include <QDir>
#include <QTemporaryDir>

#include <QtTest>

#include <unistd.h>

using host::HistoryRecord;
using host::StatementHistory;

// Registers QList<HistoryRecord> with the meta-type system so that QTest::addColumn and QFETCH can
// carry whole record lists as one data column, which roundTrip_data needs.
Q_DECLARE_METATYPE(QList<HistoryRecord>)

namespace {

// Builds a timestamp on one fixed day at hour 14, with the given minute, second 5 and optional
// milliseconds. The minute orders records in the tests. The milliseconds show that sub-second
// precision survives a save and a reload, as at(1, 123) and at(2, 999) do in roundTrip.
QDateTime at(int minute, int ms = 0)
{
    return QDateTime(QDate(2024, 3, 9), QTime(14, minute, 5, ms));
}

// Finds the entries whose names start with base followed by ".damaged-", which is where open puts
// a file it could not read. Directories are matched as well as files, so any set-aside entry is
// counted whatever its kind.
QStringList damagedFiles(const QString &dir, const QString &base)
{
    return QDir(dir).entryList({base + QStringLiteral(".damaged-*")}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
}

// Decodes a file on disk directly with the same DecodeHistory the store uses, so that tests can
// compare a file's content with expected records without going through open.
QList<HistoryRecord> decodeFile(const QString &path)
{
    return host::DecodeHistory(testsupport::fileBytes(path), path);
}

// Saves [first] and then [first, second]: the history file holds both, the backup the first.
void saveTwice(StatementHistory &history, const QString &dir)
{
    // open must come before save, because saveBeforeOpenRaises shows that save without a directory
    // raises HistoryFileError.
    history.open(dir);
    history.add(QStringLiteral("select * from a"), at(1));
    history.save();
    history.add(QStringLiteral("select * from b"), at(2));
    history.save();
}

// The single record the backup holds after saveTwice. It is also the result expected whenever open
// falls back to that backup.
const QList<HistoryRecord> First = {{at(1), QStringLiteral("select * from a")}};

} // namespace

class TestHistoryStore : public QObject {
    Q_OBJECT

private slots:
    // The rows cover the encoding edge cases: an empty history, CRLF, lone CR and lone LF, quotes,
    // empty and blank-only text, characters outside the basic plane, and times out of order with
    // an exact duplicate. Every record must come back exactly and in insertion order.
    void roundTrip_data()
    {
        QTest::addColumn<QList<HistoryRecord>>("records");
        QTest::newRow("empty history") << QList<HistoryRecord>{};
        QTest::newRow("line breaks of every kind")
            << QList<HistoryRecord>{{at(1, 123), QStringLiteral("select *\r\n  from t\r\nwhere a = 1\n\n")},
                                    {at(2, 999), QStringLiteral("\rvalues 1\r")}};
        QTest::newRow("quotes, blanks and empty text")
            << QList<HistoryRecord>{{at(3), QStringLiteral("select 'it''s', \"Col\" from t")},
                                    {at(4), QString()},
                                    {at(5), QStringLiteral("   ")}};
        // The second record's lines look like the file's own header, count and checksum lines.
        // They must come back as statement text and not be read as file structure.
        QTest::newRow("unicode and lookalike format lines")
            << QList<HistoryRecord>{{at(6), QStringLiteral("select 'Größe €', '日本語', '😀' from t")},
                                    {at(7), QStringLiteral("x\nSHA256 00\nCOUNT 9\nORVESTA-HISTORY 1\n")}};
        QTest::newRow("order kept, not sorted by time") << QList<HistoryRecord>{{at(9), QStringLiteral("third")},
                                                                                {at(1), QStringLiteral("first")},
                                                                                {at(5), QStringLiteral("second")},
                                                                                {at(5), QStringLiteral("second")}};
    }
    // Each row writes its records through one store, destroys it, and opens a fresh store on the
    // same directory. The reload must give no messages, the same records in the same order and one
    // table row per record. A successful save must leave no temporary file behind.
    void roundTrip()
    {
        QFETCH(QList<HistoryRecord>, records);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        {
            StatementHistory history;
            QVERIFY(history.open(dir.path()).isEmpty());
            for (const HistoryRecord &r : records)
                history.add(r.text, r.dt);
            history.save();
        }
        StatementHistory reloaded;
        QCOMPARE(reloaded.open(dir.path()), QStringList());
        QCOMPARE(reloaded.records(), records);
        QCOMPARE(reloaded.table().rowCount(), records.size());
        QVERIFY(!QFileInfo::exists(dir.filePath(host::HistoryTempFileName)));
    }

    // When no history file exists, open reports nothing and gives an empty table. That table still
    // has exactly two fields, DT and text, at the indexes the DT and Text enumerators name.
    void missingFileStartsEmpty()
    {
        QTemporaryDir dir;
        StatementHistory history;
        QCOMPARE(history.open(dir.path()), QStringList());
        QCOMPARE(history.table().rowCount(), 0);
        QCOMPARE(history.table().fields().size(), 2);
        QCOMPARE(history.table().fieldIndex(QStringLiteral("DT")), int(StatementHistory::DT));
        QCOMPARE(history.table().fieldIndex(QStringLiteral("text")), int(StatementHistory::Text));
    }

    // After two saves the history file decodes to the store's two records and the backup to the
    // first one. The temporary file used while saving is gone.
    void saveKeepsPreviousAsBackup()
    {
        QTemporaryDir dir;
        StatementHistory history;
        saveTwice(history, dir.path());
        QCOMPARE(decodeFile(dir.filePath(host::HistoryFileName)), history.records());
        QCOMPARE(decodeFile(dir.filePath(host::HistoryBackupFileName)), First);
        QVERIFY(!QFileInfo::exists(dir.filePath(host::HistoryTempFileName)));
    }

    // Puts 100000 bytes of 'x' at the temporary name before the first save. The history file must
    // still decode to exactly the current records, so save overwrites the leftover instead of
    // appending to it or failing.
    void leftoverTempFileIsReplaced()
    {
        QTemporaryDir dir;
        const QString temp = dir.filePath(host::HistoryTempFileName);
        QVERIFY(testsupport::writeBytes(temp, QByteArray(100000, 'x')));
        StatementHistory history;
        history.open(dir.path());
        history.add(QStringLiteral("select 1 from sysibm.sysdummy1"), at(1));
        history.save();
        QCOMPARE(decodeFile(dir.filePath(host::HistoryFileName)), history.records());
    }

    // Each damage code picks one case of the switch in damagedFileFallsBackToBackup. The numbers
    // have meaning only there.
    void damagedFileFallsBackToBackup_data()
    {
        QTest::addColumn<int>("damage");
        QTest::newRow("truncated") << 0;
        QTest::newRow("flipped byte in a statement") << 1;
        QTest::newRow("foreign text") << 2;
        QTest::newRow("newer format version") << 3;
        QTest::newRow("empty file") << 4;
        QTest::newRow("checksum line missing") << 5;
    }
    // After saveTwice the history file holds [a, b] and the backup holds [a]. Corrupting only the
    // history file must make open name both files in its messages and load the backup's single
    // record. It must also move the damaged bytes aside unchanged and leave nothing at the history
    // name.
    void damagedFileFallsBackToBackup()
    {
        QFETCH(int, damage);
        QTemporaryDir dir;
        {
            StatementHistory history;
            saveTwice(history, dir.path());
        }
        const QString hst = dir.filePath(host::HistoryFileName);
        QByteArray bytes = testsupport::fileBytes(hst);
        switch (damage) {
        case 0:
            // Chopping a third turns, for example, a 300-byte file into 200 bytes. This loses the
            // end of the file, where case 5 shows the checksum line sits.
            bytes.chop(bytes.size() / 3);
            break;
        case 1: {
            // The statement text must be found as plain bytes. XOR with 0x20 turns the 'f' of
            // "from b" into 'F', a one-byte change that open must still reject.
            const qsizetype i = bytes.indexOf("from b");
            QVERIFY(i > 0);
            bytes[i] = char(bytes[i] ^ 0x20);
            break;
        }
        case 2:
            // Replaces the whole file with one line of an unrelated comma-separated format.
            bytes = "\"Alias\",\"system\",\"library\",\"Kind\",\r\n";
            break;
        case 3:
            // Raises the number on the version line. open must refuse a version it does not know
            // instead of reading it.
            bytes.replace("ORVESTA-HISTORY 1", "ORVESTA-HISTORY 2");
            break;
        case 4:
            bytes.clear();
            break;
        case 5:
            // Cuts the file at the last occurrence of the checksum keyword. The records stay
            // intact but the checksum line is dropped.
            bytes.truncate(bytes.lastIndexOf("SHA256"));
            break;
        }
        QVERIFY(testsupport::writeBytes(hst, bytes));

        StatementHistory history;
        const QStringList messages = history.open(dir.path());
        QVERIFY(!messages.isEmpty());
        QVERIFY2(messages.join('\n').contains(host::HistoryFileName), qPrintable(messages.join('\n')));
        QVERIFY(messages.join('\n').contains(host::HistoryBackupFileName));
        // messages() returns the same list open returned, so the messages can still be read after
        // open.
        QCOMPARE(history.messages(), messages);
        QCOMPARE(history.records(), First);

        const QStringList aside = damagedFiles(dir.path(), host::HistoryFileName);
        QCOMPARE(aside.size(), 1);
        // The set-aside file holds exactly the bytes written above, so the damaged content is kept
        // for inspection.
        QCOMPARE(testsupport::fileBytes(dir.filePath(aside.first())), bytes);
        QVERIFY(!QFileInfo::exists(hst));

        // The next save must not turn the damaged file into the backup.
        history.add(QStringLiteral("select * from c"), at(3));
        // Because open moved the damaged file away, nothing stands at the history name. This save
        // therefore has nothing to turn into the backup, so the backup stays [a] while the history
        // file becomes [a, c].
        history.save();
        QCOMPARE(decodeFile(hst), history.records());
        QCOMPARE(decodeFile(dir.filePath(host::HistoryBackupFileName)), First);
    }

    // Neither file decodes. The history file has no header at all, and the backup has only its
    // first two lines. open must start with an empty table, give at least one message per file,
    // say that it starts empty, and set both files aside instead of deleting them.
    void bothDamagedStartEmptyAndDeleteNothing()
    {
        QTemporaryDir dir;
        const QString hst = dir.filePath(host::HistoryFileName);
        const QString bak = dir.filePath(host::HistoryBackupFileName);
        QVERIFY(testsupport::writeBytes(hst, "garbage one"));
        QVERIFY(testsupport::writeBytes(bak, "ORVESTA-HISTORY 1\nFIELDS DT text\n"));

        StatementHistory history;
        const QStringList messages = history.open(dir.path());
        QCOMPARE(history.table().rowCount(), 0);
        QVERIFY(messages.size() >= 2);
        QVERIFY(messages.join('\n').contains(QStringLiteral("empty")));

        const QStringList hstAside = damagedFiles(dir.path(), host::HistoryFileName);
        const QStringList bakAside = damagedFiles(dir.path(), host::HistoryBackupFileName);
        QCOMPARE(hstAside.size(), 1);
        QCOMPARE(bakAside.size(), 1);
        QCOMPARE(testsupport::fileBytes(dir.filePath(hstAside.first())), QByteArray("garbage one"));
        QCOMPARE(testsupport::fileBytes(dir.filePath(bakAside.first())),
                 QByteArray("ORVESTA-HISTORY 1\nFIELDS DT text\n"));

        // Saving afterwards leaves both kept files alone.
        history.add(QStringLiteral("select 1"), at(1));
        history.save();
        history.save();
        QCOMPARE(damagedFiles(dir.path(), host::HistoryFileName), hstAside);
        QCOMPARE(damagedFiles(dir.path(), host::HistoryBackupFileName), bakAside);
    }

    // loaded is the row count open must produce. A sound history file gives 1. A garbage history
    // file makes open fall back to the backup, which holds First twice and gives 2.
    void readOnlyHistoryTouchesNoFile_data()
    {
        QTest::addColumn<QByteArray>("history");
        QTest::addColumn<int>("loaded");
        QTest::newRow("sound file") << host::EncodeHistory(First) << 1;
        QTest::newRow("damaged file, sound backup") << QByteArray("garbage") << 2;
    }

    // A read-only store loads as usual, but when it falls back to the backup it reports leaving
    // the damaged file "as it is" instead of moving it aside. recordRun and save then change only
    // memory: the row count grows by one while the directory listing and the bytes of both files
    // stay the same.
    void readOnlyHistoryTouchesNoFile()
    {
        // Another instance owns the directory: this run reads and never writes.
        QFETCH(QByteArray, history);
        QFETCH(int, loaded);
        QTemporaryDir dir;
        const QString hst = dir.filePath(host::HistoryFileName);
        const QString bak = dir.filePath(host::HistoryBackupFileName);
        // Holding First twice gives the backup 2 rows against the sound file's 1, so the row count
        // shows which file was loaded.
        const QByteArray backup = host::EncodeHistory(First + First);
        QVERIFY(testsupport::writeBytes(hst, history));
        QVERIFY(testsupport::writeBytes(bak, backup));
        // Snapshot of the file names, compared after save to show that no temporary, backup or
        // set-aside file appeared.
        const QStringList before = QDir(dir.path()).entryList(QDir::Files);

        StatementHistory store;
        store.setReadOnly(true);
        const QStringList messages = store.open(dir.path());
        QCOMPARE(store.table().rowCount(), loaded);
        if (loaded == 2)
            QVERIFY2(messages.join(u'\n').contains(QLatin1String("left as it is")), qPrintable(messages.join(u'\n')));
        db::MemTableView view(&store.table());
        store.recordRun(view, QStringLiteral("select 2 from sysibm.sysdummy1"), at(3));
        store.save();
        QCOMPARE(store.table().rowCount(), loaded + 1);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
        QCOMPARE(testsupport::fileBytes(hst), history);
        QCOMPARE(testsupport::fileBytes(bak), backup);
    }

    // Recreates a save that stopped midway. The backup holds the old history [a, b], no history
    // file exists, and a complete temporary file holds newest + First, that is [a, b, a]. open
    // must report something and load the temporary file's three records rather than the backup.
    void interruptedSaveUsesFinishedTempFile()
    {
        QTemporaryDir dir;
        {
            StatementHistory history;
            saveTwice(history, dir.path());
        }
        // The crash came after the history file became the backup and before the
        // temporary file took its place.
        const QString hst = dir.filePath(host::HistoryFileName);
        const QString bak = dir.filePath(host::HistoryBackupFileName);
        const QList<HistoryRecord> newest = decodeFile(hst);
        // The backup is removed first because QFile::rename does not overwrite an existing
        // destination.
        QVERIFY(QFile::remove(bak));
        QVERIFY(QFile::rename(hst, bak));
        // The temporary content differs from the backup's, so the final comparison shows which
        // file open chose.
        QVERIFY(testsupport::writeBytes(dir.filePath(host::HistoryTempFileName), host::EncodeHistory(newest + First)));

        StatementHistory history;
        QVERIFY(!history.open(dir.path()).isEmpty());
        QCOMPARE(history.records(), newest + First);
    }

    // blocked names the entry replaced by a directory; an empty value means the whole directory is
    // made read-only instead. named is the file name the raised error must carry.
    void failedSaveKeepsEarlierFile_data()
    {
        QTest::addColumn<QString>("blocked");
        QTest::addColumn<QString>("named");
        QTest::newRow("temporary file is a directory") << host::HistoryTempFileName << host::HistoryTempFileName;
        QTest::newRow("backup cannot be deleted") << host::HistoryBackupFileName << host::HistoryBackupFileName;
        QTest::newRow("directory is read-only") << QString() << host::HistoryTempFileName;
    }
    // A first save succeeds, then the chosen obstacle is put in place. The second save must raise
    // HistoryFileError naming the expected file, keep the history file's bytes unchanged, and
    // leave no regular file at the temporary name.
    void failedSaveKeepsEarlierFile()
    {
        QFETCH(QString, blocked);
        QFETCH(QString, named);
        // A process with effective user id 0 ignores directory permissions, so the read-only case
        // would not fail for it.
        if (blocked.isEmpty() && ::geteuid() == 0)
            QSKIP("root writes into read-only directories");
        QTemporaryDir dir;
        StatementHistory history;
        history.open(dir.path());
        history.add(QStringLiteral("select * from a"), at(1));
        history.save();
        const QString hst = dir.filePath(host::HistoryFileName);
        const QByteArray before = testsupport::fileBytes(hst);

        if (blocked.isEmpty()) {
            QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        } else {
            QFile::remove(dir.filePath(blocked));
            // A non-empty directory at the name makes writing or deleting a plain file there fail.
            // This blocks either the temporary file or the removal of the backup.
            QVERIFY(QDir(dir.path()).mkpath(blocked + QStringLiteral("/inside")));
        }
        history.add(QStringLiteral("select * from b"), at(2));
        bool raised = false;
        try {
            history.save();
        } catch (const host::HistoryFileError &e) {
            raised = true;
            QCOMPARE(QFileInfo(e.fileName()).fileName(), named);
            QVERIFY(e.text().contains(named));
        }
        // Write permission is restored before the checks, so that a failed check does not leave a
        // directory QTemporaryDir cannot clean up.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(raised);
        QCOMPARE(testsupport::fileBytes(hst), before);
        // isFile is used rather than exists, because in the blocked-temporary case a directory
        // deliberately stands at that name.
        QVERIFY(!QFileInfo(dir.filePath(host::HistoryTempFileName)).isFile());
    }

    // No directory was ever opened, so save has nowhere to write and raises.
    void saveBeforeOpenRaises()
    {
        StatementHistory history;
        history.add(QStringLiteral("select 1"), at(1));
        QVERIFY_THROWS_EXCEPTION(host::HistoryFileError, history.save());
    }

    // The run is compared with the view's current record, "select  *\r\nfrom b" with two blanks
    // and CRLF. Runs of blanks count as equal, but case and line breaks do not. For example,
    // "select  * from b" shows the same on screen yet does not replace the record. A match removes
    // the current record before the run is appended.
    void recordRunDuplicateRule_data()
    {
        QTest::addColumn<QString>("run");
        QTest::addColumn<bool>("replacesCurrent");
        QTest::newRow("same text") << QStringLiteral("select  *\r\nfrom b") << true;
        QTest::newRow("runs of blanks differ") << QStringLiteral("select *\r\nfrom    b") << true;
        QTest::newRow("case differs") << QStringLiteral("SELECT  *\r\nfrom b") << false;
        QTest::newRow("line break differs") << QStringLiteral("select  * from b") << false;
        QTest::newRow("other statement") << QStringLiteral("select * from a") << false;
    }
    // Three saved records make the backup check meaningful. The view stands on row 1 (b).
    // recordRun saves, so afterwards the history file holds the expected list and the backup holds
    // the list from before the run.
    void recordRunDuplicateRule()
    {
        QFETCH(QString, run);
        QFETCH(bool, replacesCurrent);
        QTemporaryDir dir;
        StatementHistory history;
        history.open(dir.path());
        history.add(QStringLiteral("select * from a"), at(1));
        history.add(QStringLiteral("select  *\r\nfrom b"), at(2));
        history.add(QStringLiteral("select * from c"), at(3));
        history.save();
        const QList<HistoryRecord> before = history.records();

        db::MemTableView view(&history.table());
        QVERIFY(view.moveTo(1));
        history.recordRun(view, run, at(4));

        QList<HistoryRecord> expected = before;
        if (replacesCurrent)
            expected.removeAt(1);
        expected.append({at(4), run});
        QCOMPARE(history.records(), expected);
        QCOMPARE(decodeFile(dir.filePath(host::HistoryFileName)), expected);
        QCOMPARE(decodeFile(dir.filePath(host::HistoryBackupFileName)), before);
        // The view stands on the statement just run.
        QCOMPARE(view.value(StatementHistory::Text).toString(), run);
    }

    // Only the view's current record, the last one (b), is compared. Running a's text therefore
    // appends a third row even though row 0 holds the same text.
    void recordRunComparesOnlyTheViewsRecord()
    {
        QTemporaryDir dir;
        StatementHistory history;
        history.open(dir.path());
        history.add(QStringLiteral("select * from a"), at(1));
        history.add(QStringLiteral("select * from b"), at(2));
        db::MemTableView elsewhere(&history.table());
        elsewhere.last();
        history.recordRun(elsewhere, QStringLiteral("select * from a"), at(3));
        QCOMPARE(history.table().rowCount(), 3);
        QCOMPARE(history.records().first().text, QStringLiteral("select * from a"));
        QCOMPARE(history.records().last().text, QStringLiteral("select * from a"));
    }

    // A directory at the temporary name makes the save inside recordRun throw. The in-memory
    // change still stands: row 1 is removed, the run is appended and the view moves onto it. The
    // history file keeps its earlier bytes.
    void failedRecordRunKeepsTheRecordButNotTheFile()
    {
        QTemporaryDir dir;
        StatementHistory history;
        history.open(dir.path());
        history.add(QStringLiteral("select * from a"), at(1));
        history.add(QStringLiteral("select * from b"), at(2));
        history.add(QStringLiteral("select * from c"), at(3));
        history.save();
        const QList<HistoryRecord> before = history.records();
        const QByteArray file = testsupport::fileBytes(dir.filePath(host::HistoryFileName));

        db::MemTableView view(&history.table());
        QVERIFY(view.moveTo(1));
        QVERIFY(QDir(dir.path()).mkdir(host::HistoryTempFileName));
        QVERIFY_THROWS_EXCEPTION(host::HistoryFileError,
                                 history.recordRun(view, QStringLiteral("select * from b"), at(4)));
        QList<HistoryRecord> expected = before;
        expected.removeAt(1);
        expected.append({at(4), QStringLiteral("select * from b")});
        QCOMPARE(history.records(), expected);
        // Three rows minus the removed one plus the appended one put the new record at index 2.
        QCOMPARE(view.position(), 2);
        QCOMPARE(testsupport::fileBytes(dir.filePath(host::HistoryFileName)), file);
        // The next write that works keeps it.
        QVERIFY(QDir(dir.path()).rmdir(host::HistoryTempFileName));
        history.save();
        QCOMPARE(decodeFile(dir.filePath(host::HistoryFileName)), expected);
    }

    // Display text joins CRLF-separated lines with a blank and shrinks every run of blanks to one.
    // For example, "a   b \r\n  c" becomes "a b c". A lone LF and tabs pass through unchanged.
    void displayText_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("lines joined") << QStringLiteral("select *\r\nfrom t") << QStringLiteral("select * from t");
        QTest::newRow("blank runs shrink") << QStringLiteral("a   b \r\n  c") << QStringLiteral("a b c");
        QTest::newRow("lone LF kept") << QStringLiteral("a\nb") << QStringLiteral("a\nb");
        QTest::newRow("tabs kept") << QStringLiteral("a\t\tb") << QStringLiteral("a\t\tb");
    }
    void displayText()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(host::HistoryDisplayText(stored), shown);
    }

    // The filter is a case-insensitive substring match, and a filter of only blanks shows every
    // row. A leading blank is kept: " from" matches "SELECT * FROM t" but not "select a\r\nfrom
    // t", where CRLF and not a blank comes before "from".
    void filter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("any case") << QStringLiteral("select")
                                  << QStringList{QStringLiteral("Select 1"), QStringLiteral("select a\r\nfrom t"),
                                                 QStringLiteral("SELECT * FROM t")};
        QTest::newRow("blanks only show all")
            << QStringLiteral("   ")
            << QStringList{QStringLiteral("Select 1"), QStringLiteral("select a\r\nfrom t"),
                           QStringLiteral("SELECT * FROM t"), QStringLiteral("call p")};
        QTest::newRow("leading blank counts")
            << QStringLiteral(" from") << QStringList{QStringLiteral("SELECT * FROM t")};
    }
    // The store is never opened. add works on the in-memory table alone, which is enough for
    // filtering.
    void filter()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, shown);
        StatementHistory history;
        for (const QString &text : {QStringLiteral("Select 1"), QStringLiteral("select a\r\nfrom t"),
                                    QStringLiteral("SELECT * FROM t"), QStringLiteral("call p")})
            history.add(text, at(1));
        db::MemTableView view(&history.table());
        view.setFilter(host::HistoryFilter(filter));
        QStringList seen;
        for (view.first(); !view.isEmpty() && !view.eof(); view.next())
            seen << view.value(StatementHistory::Text).toString();
        QCOMPARE(seen, shown);
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestHistoryStore)
#include "tst_historystore.moc"
