/*
 * Tests that LogCollector gathers client and system logs into one zip in the temporary folder, and
 * that ZipArchive walks folders newest first within a file count and a size limit. initTestCase
 * points TMPDIR at a folder owned by the test case, so the test can check where archives land and
 * count any that are left behind. init gives each test a fresh emulated host and a fresh local
 * folder, and cleanup drops both. The entry helpers reopen the archive with QuaZip for each query,
 * so they read the file as it lies on disk after collect or create has returned.
 */
#include "LogCapture.h"
#include "LogCollector.h"
#include "TestFiles.h"
#include "TestHost.h"
#include "ZipArchive.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QtTest>

#include <memory>

namespace {

// Returns entry names in the archive's stored order. If the archive cannot be opened, the result
// is a one-element list naming the path, so a failed comparison shows which file was missing
// rather than an empty list.
QStringList entryNames(const QString& archivePath)
{
    QuaZip zip(archivePath);
    if (!zip.open(QuaZip::mdUnzip))
        return {QStringLiteral("<cannot open %1>").arg(archivePath)};
    return zip.getFileNameList();
}

// Reads one entry whole. An archive that will not open, an unknown entry name or an entry that
// fails to open all give an empty array, which never equals the non-empty contents the tests
// expect.
QByteArray entryContent(const QString& archivePath, const QString& name)
{
    QuaZip zip(archivePath);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(name))
        return QByteArray();
    QuaZipFile entry(&zip);
    return entry.open(QIODevice::ReadOnly) ? entry.readAll() : QByteArray();
}

} // namespace

// Log archives for bug reports, written in a temporary folder of the test's own
// (TMPDIR) over an emulated host's shared data folder.
class TestLogCollector : public QObject
{
    Q_OBJECT

private:
    // Lives for the whole test case. Once TMPDIR points here, both the temporary path and the
    // QTemporaryDir made in init resolve inside it.
    QTemporaryDir m_temp;
    std::unique_ptr<TestHost> m_host;
    std::unique_ptr<QTemporaryDir> m_folder;

    // Paths under the emulated host's shared data folder, where the collector looks for system
    // logs.
    QString shared(const QString& name) const { return m_host->sharedDataFolder() + QLatin1Char('/') + name; }
    QString local(const QString& name) const { return m_folder->filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_temp.isValid());
        // Set before any test runs. Both the archive location checked later and the post-install
        // log written through QDir::tempPath depend on it.
        qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
    }

    void init()
    {
        // A new host and folder for every test, so files written by one test cannot show up in the
        // archives of the next.
        m_host = std::make_unique<TestHost>();
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_host->isValid() && m_folder->isValid());
    }

    void cleanup()
    {
        m_folder.reset();
        m_host.reset();
    }

    void collectsTheSystemLogsAndTheClientFolder()
    {
        QVERIFY(TestFiles::writeFile(shared(QStringLiteral("runner-service.log")), "runner line\n"));
        QVERIFY(TestFiles::writeFile(shared(QStringLiteral("dns.log")), "dns line\n"));
        QVERIFY(TestFiles::writeFile(shared(QStringLiteral("dns.dat")), "[Dns]\n"));
        // Never collected: the wgkeeper log and the installer's post-install log.
        QVERIFY(TestFiles::writeFile(shared(QStringLiteral("wgkeeper.log")), "wgkeeper\n"));
        QVERIFY(
            TestFiles::writeFile(QDir::tempPath() + QStringLiteral("/keltra_post_install.log"), "post\n"));
        QVERIFY(TestFiles::writeFile(local(QStringLiteral("logs/client-1.log")), "client line\n"));
        // Neither notes.txt nor old/inner.log appears in the expected names: only .log files lying
        // directly in the given folder are taken.
        QVERIFY(TestFiles::writeFile(local(QStringLiteral("logs/notes.txt")), "not a log\n"));
        QVERIFY(TestFiles::writeFile(local(QStringLiteral("logs/old/inner.log")), "below\n"));
        const QString settings = local(QStringLiteral("orvanevpn_config_now.ini"));
        QVERIFY(TestFiles::writeFile(settings, "dnsType=0\n"));
        LogCapture log;
        LogCollector collector;

        // The first list holds client log folders and the second holds single extra files. The
        // empty path in the second list adds no entry.
        const QString archive = collector.collect({local(QStringLiteral("logs"))}, {settings, QString()});

        QVERIFY2(!archive.isEmpty(), qPrintable(log.lines().join('\n')));
        // The name carries the collection time as a four-digit year followed by two-digit fields
        // joined by dashes and one underscore.
        QVERIFY(QRegularExpression(
                    QStringLiteral("/orvanevpn_logs_\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.zip$"))
                    .match(archive)
                    .hasMatch());
        QCOMPARE(QFileInfo(archive).absolutePath(), QDir(m_temp.path()).absolutePath());
        QStringList names = entryNames(archive);
        // Sorted because entry order follows the newest-first walk, and files written within the
        // same second give no fixed order.
        names.sort();
        QCOMPARE(names, QStringList({"client-1.log", "dns.dat", "dns.log", "orvanevpn_config_now.ini",
                                     "runner-service.log"}));
        QCOMPARE(entryContent(archive, QStringLiteral("client-1.log")), QByteArray("client line\n"));
        // The tunnel service log is expected in the shared folder but absent. It is logged as
        // skipped and does not fail the archive.
        QVERIFY(log.contains(QtWarningMsg, QStringLiteral("ZipArchive: File doesn't exist, skipping: '%1'")
                                               .arg(shared(QStringLiteral("wireguard-tunnel-service.log")))));
        QVERIFY(log.contains(QtInfoMsg, QStringLiteral("ZipArchive: Added: '%1'").arg(settings)));
    }

    // Entries are stored under bare file names, so client.log from both folders gives two
    // same-named entries, in folder-list order, and neither replaces the other.
    void sameNamesTwiceGiveTwoEntries()
    {
        QVERIFY(TestFiles::writeFile(local(QStringLiteral("a/client.log")), "first\n"));
        QVERIFY(TestFiles::writeFile(local(QStringLiteral("b/client.log")), "second\n"));
        LogCollector collector;

        const QString archive =
            collector.collect({local(QStringLiteral("a")), local(QStringLiteral("b"))}, {});

        QCOMPARE(entryNames(archive), QStringList({"client.log", "client.log"}));
    }

    void nextCollectRemovesTheLastArchive()
    {
        QVERIFY(TestFiles::writeFile(local(QStringLiteral("logs/client.log")), "line\n"));
        const QString first = local(QStringLiteral("first.ini"));
        const QString second = local(QStringLiteral("second.ini"));
        QVERIFY(TestFiles::writeFile(first, "1\n"));
        QVERIFY(TestFiles::writeFile(second, "2\n"));
        auto collector = std::make_unique<LogCollector>();

        const QString firstArchive = collector->collect({local(QStringLiteral("logs"))}, {first});
        QVERIFY(entryNames(firstArchive).contains(QStringLiteral("first.ini")));
        const QString secondArchive = collector->collect({local(QStringLiteral("logs"))}, {second});

        // The second collect deleted the extra file handed to the first one.
        QVERIFY(!QFile::exists(first));
        QCOMPARE(entryNames(secondArchive), QStringList({"client.log", "second.ini"}));
        // Both collects can fall in the same second and then produce one name; the second archive
        // has replaced the first, so its absence cannot be checked.
        if (secondArchive != firstArchive)
            QVERIFY(!QFile::exists(firstArchive));

        // Destroying the collector removes the last archive and the extra file it was given.
        collector.reset();
        QVERIFY(!QFile::exists(second));
        QVERIFY(!QFile::exists(secondArchive));
    }

    void nothingToCollect()
    {
        LogCapture log;
        LogCollector collector;

        // A folder that does not exist yields no input, so collect returns an empty path and no
        // zip is left in the temporary folder.
        QCOMPARE(collector.collect({local(QStringLiteral("empty"))}, {}), QString());

        QVERIFY(log.contains(QtWarningMsg, QStringLiteral("ZipArchive: Input list is empty")));
        QCOMPARE(QDir(m_temp.path()).entryList({QStringLiteral("*.zip")}, QDir::Files), QStringList());
    }

    // The files get modification times one minute apart in list order, so the walk meets new, big,
    // mid, old. A maxFiles of 0 sets no count limit. With maxSize 50, the 100-byte big.log is
    // skipped. With limit 2 and size 50 the result is new and mid: the skipped file does not use
    // up one of the two places.
    void foldersAreWalkedNewestFirstWithinLimits_data()
    {
        QTest::addColumn<int>("maxFiles");
        QTest::addColumn<qint64>("maxSize");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("no limits") << 0 << qint64(1000)
                                   << QStringList{"new.log", "big.log", "mid.log", "old.log"};
        QTest::newRow("two newest") << 2 << qint64(1000) << QStringList{"new.log", "big.log"};
        QTest::newRow("size limit") << 0 << qint64(50) << QStringList{"new.log", "mid.log", "old.log"};
        QTest::newRow("large files do not count") << 2 << qint64(50) << QStringList{"new.log", "mid.log"};
    }

    void foldersAreWalkedNewestFirstWithinLimits()
    {
        QFETCH(int, maxFiles);
        QFETCH(qint64, maxSize);
        QFETCH(QStringList, expected);
        const QDateTime now = QDateTime::currentDateTime();
        const QList<QPair<QString, QByteArray>> files{
            {"old.log", "o"}, {"mid.log", "m"}, {"big.log", QByteArray(100, 'b')}, {"new.log", "n"}};
        for (int i = 0; i < files.size(); ++i) {
            QFile file(local(QStringLiteral("walk/") + files.at(i).first));
            QVERIFY(TestFiles::writeFile(file.fileName(), files.at(i).second));
            QVERIFY(file.open(QIODevice::ReadWrite));
            // setFileTime needs an open file, hence the ReadWrite open. File i gets now plus i*60
            // seconds, so new.log is newest at now+180 s.
            QVERIFY(file.setFileTime(now.addSecs(i * 60), QFileDevice::FileModificationTime));
        }
        const QString archive = local(QStringLiteral("walk.zip"));
        ZipArchive zip;

        QVERIFY(zip.create({local(QStringLiteral("walk"))}, archive, QStringLiteral("comment"), maxFiles,
                           maxSize));

        // Not sorted, because the order is what is under test.
        QCOMPARE(entryNames(archive), expected);
    }

    void symbolicLinkEndsTheWalkOfItsFolder()
    {
        QFile older(local(QStringLiteral("walk/a.log")));
        QVERIFY(TestFiles::writeFile(older.fileName(), "a"));
        QVERIFY(older.open(QIODevice::ReadWrite));
        QVERIFY(
            older.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
        // The link's time is its target's, the newest: the walk meets it first.
        QVERIFY(TestFiles::writeFile(local(QStringLiteral("target.log")), "t"));
        // The link sits inside walk and its target outside it. Meeting it stops the whole walk
        // folder, so the older a.log is never reached, while other.log, given as a plain file,
        // still goes in.
        QVERIFY(QFile::link(local(QStringLiteral("target.log")), local(QStringLiteral("walk/z.log"))));
        QVERIFY(TestFiles::writeFile(local(QStringLiteral("other.log")), "o"));
        const QString archive = local(QStringLiteral("walk.zip"));
        ZipArchive zip;

        QVERIFY(zip.create({local(QStringLiteral("walk")), local(QStringLiteral("other.log"))}, archive,
                           QString(), 0, 1000));

        QCOMPARE(entryNames(archive), QStringList({"other.log"}));
    }
};

QTEST_MAIN(TestLogCollector)
#include "test_logcollector.moc"
