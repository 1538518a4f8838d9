/*
 * Exercises Update, which runs a maintenance tool to look for a newer version and reads its XML
 * answer. updateLists hands answers straight to Update::readUpdateList and checks the version
 * found and the single log line written. misbehavingTools and missingToolDisablesUpdating give
 * Update shell scripts or a missing path in place of the tool. The last tests link the built tool
 * into a fresh application folder with its own components.xml and deployment.ini and point it at
 * the update list of a lab backend started once for the class.
 */
#include "LabBackendProcess.h"
#include "LogCapture.h"
#include "TestFiles.h"
#include "TestHost.h"
#include "Update.h"

#include <QtTest>

#include <memory>

namespace {

const QString toolName = QStringLiteral("maintenancetool.exe");

// Installed-package list whose single package carries the given version; standIn writes it beside
// the tool as the installed version.
QByteArray components(const QString& version)
{
    return QStringLiteral("<Packages><Package><Name>com.keltra.root</Name><Title>Orvane VPN</Title>"
                          "<Version>%1</Version></Package></Packages>\n")
        .arg(version)
        .toUtf8();
}

} // namespace

// The update check: the tool's answers as the client reads them, tools that
// misbehave, and the maintenance tool stand-in against the lab's update list.
class TestUpdate : public QObject
{
    Q_OBJECT

private:
    // Started once in initTestCase and kept for the whole class; its port builds labListAddress.
    std::unique_ptr<LabBackendProcess> m_backend;
    // Recreated in init and dropped in cleanup, so tool files of one test do not reach the next.
    std::unique_ptr<QTemporaryDir> m_folder;

    // A fake maintenance tool: a shell script with this body.
    QString fakeTool(const QByteArray& body) const
    {
        const QString path = m_folder->filePath(toolName);
        // Despite the .exe name the file is a shell script; the owner execute bit set next lets it
        // run as a program.
        TestFiles::writeFile(path, "#!/bin/sh\n" + body + "\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // The stand-in in an application folder of its own, with the given
    // installed version and update list address.
    QString standIn(const QString& installedVersion, const QString& listAddress) const
    {
        const QString path = m_folder->filePath(toolName);
        // A link keeps the built tool's code while this folder supplies its own components.xml and
        // deployment.ini.
        QFile::link(QStringLiteral(ORVANE_APP_DIR "/") + toolName, path);
        TestFiles::writeFile(m_folder->filePath(QStringLiteral("components.xml")),
                             components(installedVersion));
        // caFile points at the deployment's CA certificate; an empty listAddress gives the "no
        // update list" row.
        TestFiles::writeFile(m_folder->filePath(QStringLiteral("deployment.ini")),
                             QStringLiteral("[Backend]\ncaFile=" ORVANE_DEPLOYMENT_DIR "/ca.crt\n"
                                            "[Update]\nlistAddress=%1\n")
                                 .arg(listAddress)
                                 .toUtf8());
        return path;
    }

    QString labListAddress() const
    {
        return QStringLiteral("https://localhost:%1/updates/Updates.xml").arg(m_backend->port());
    }

private slots:
    void initTestCase()
    {
        // --update-version=1.1.0 is the version the lab list announces, which the "lab announces a
        // newer version" row expects.
        m_backend = std::make_unique<LabBackendProcess>(
            QStringLiteral(LAB_BACKEND_PROGRAM),
            QStringList{QStringLiteral("--deployment=" ORVANE_DEPLOYMENT_DIR),
                        QStringLiteral("--update-version=1.1.0")});
        // On failure the backend's start output becomes the test message.
        QVERIFY2(m_backend->isRunning(), m_backend->startOutput().constData());
    }

    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
    }

    void cleanup() { m_folder.reset(); }

    void updateLists_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("version");
        // A pattern of the line logged.
        QTest::addColumn<QString>("logLine");

        // Two entries for the product: 1.2.0 is expected although 1.3.0 follows, so the first
        // match wins.
        QTest::newRow("two updates of the product, the first counts")
            << QByteArray("<updates>\n<update name=\"Orvane VPN\" version=\"1.2.0\" size=\"5\"/>\n"
                          "<update name=\"Orvane VPN\" version=\"1.3.0\" size=\"5\"/>\n</updates>")
            << true << "1.2.0"
            << "Update: New version is available forOrvane VPN:1\\.2\\.0";
        // No entry for the product still parses, but finds no version.
        QTest::newRow("other packages only")
            << QByteArray("<updates><update name=\"Other\" version=\"2.0\"/></updates>") << true << ""
            << "Update: There are currently no updates available";
        // An empty version attribute is treated as no update.
        QTest::newRow("update without a version")
            << QByteArray("<updates><update name=\"Orvane VPN\" version=\"\"/></updates>") << true << ""
            << "Update: There are currently no updates available";
        QTest::newRow("garbage") << QByteArray("}{ nothing useful") << false << ""
                                 << "Update: The document does not have a root element";
        // A list cut off inside a tag fails, with the parser's line and column in the message.
        QTest::newRow("cut off list") << QByteArray("<updates><update name=\"Orvane VPN\"") << false << ""
                                      << "Update: Failed to parse updates XML: .+ at line 1 column \\d+";
    }

    void updateLists()
    {
        QFETCH(QByteArray, output);
        QFETCH(bool, read);
        QFETCH(QString, version);
        QFETCH(QString, logLine);
        LogCapture log;
        // found starts as "unset", so a successful read that never writes it fails against an
        // expected empty version.
        QString found = QStringLiteral("unset");

        QCOMPARE(Update::readUpdateList(output, &found), read);

        if (read)
            QCOMPARE(found, version);
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(logLine));
        // Info and warning counts are added because successful and failed reads log at different
        // levels; exactly one matching line is allowed.
        QVERIFY2(log.count(QtInfoMsg, pattern) + log.count(QtWarningMsg, pattern) == 1,
                 qPrintable(log.lines().join('\n')));
    }

    void misbehavingTools_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("warning");

        // exec replaces the shell with sleep, so the process Update started is the one that has to
        // be stopped; it sleeps 30 s while the test waits at most 5 s.
        QTest::newRow("hangs") << QByteArray("exec sleep 30")
                               << "Update: The maintenance tool does not answer, stopped";
        QTest::newRow("prints garbage")
            << QByteArray("echo '}{ <<<'") << "Update: The document does not have a root element";
        // The list names a version, yet exit code 3 is expected to keep it from being announced.
        QTest::newRow("fails with a valid list")
            << QByteArray("echo '<updates><update name=\"Orvane VPN\" version=\"9.0\"/></updates>'; exit 3")
            << "";
        // Plain text with no XML: no version, and no warning is required.
        QTest::newRow("no updates") << QByteArray("echo 'There are currently no updates available.'") << "";
    }

    void misbehavingTools()
    {
        QFETCH(QByteArray, script);
        QFETCH(QString, warning);
        LogCapture log;
        Update update(fakeTool(script), 500);
        QSignalSpy version(&update, &Update::newVersionIsAvailable);
        QVERIFY(update.isEnabled());

        update.check();
        // check() is asynchronous: the check is still running right after the call.
        QVERIFY(update.isChecking());
        QTRY_VERIFY_WITH_TIMEOUT(!update.isChecking(), 5000);

        QCOMPARE(version.count(), 0);
        if (!warning.isEmpty())
            QVERIFY2(log.contains(QtWarningMsg, warning), qPrintable(log.lines().join('\n')));
    }

    void missingToolDisablesUpdating()
    {
        LogCapture log;
        // The temporary folder is empty, so this path names no file.
        Update update(m_folder->filePath(toolName), 500);

        QVERIFY(!update.isEnabled());
        QVERIFY(log.contains(QtWarningMsg,
                             QStringLiteral("Update: Disabled, 'maintenancetool.exe' does not exist")));
        update.check();
        QVERIFY(!update.isChecking());
        // A disabled Update starts neither a check nor the updater.
        QVERIFY(!update.startUpdate());
    }

    void standInAgainstTheLabList_data()
    {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("newVersion");
        QTest::addColumn<QString>("infoLine");

        // Installed 1.0.0 against the lab's 1.1.0 yields one announcement of 1.1.0.
        QTest::newRow("lab announces a newer version")
            << "1.0.0" << true << "1.1.0"
            << "Update: New version is available forOrvane VPN:1.1.0";
        QTest::newRow("installed is the newest") << "1.1.0" << true << ""
                                                 << "";
        // Without a list address the tool's own error text is relayed as an info line.
        QTest::newRow("no update list")
            << "1.0.0" << false << ""
            << "Update: Cannot retrieve remote tree No package sources set for this "
               "application..";
    }

    void standInAgainstTheLabList()
    {
        QFETCH(QString, installed);
        QFETCH(bool, listed);
        QFETCH(QString, newVersion);
        QFETCH(QString, infoLine);
        LogCapture log;
        // The real tool talks to the lab backend, so it is given 20000 where scripts get 500, with
        // a matching 20 s wait.
        Update update(standIn(installed, listed ? labListAddress() : QString()), 20000);
        QSignalSpy version(&update, &Update::newVersionIsAvailable);

        update.check();
        QTRY_VERIFY_WITH_TIMEOUT(!update.isChecking(), 20000);

        if (newVersion.isEmpty()) {
            QCOMPARE(version.count(), 0);
        } else {
            QCOMPARE(version.count(), 1);
            QCOMPARE(version.first().first().toString(), newVersion);
        }
        if (!infoLine.isEmpty())
            QVERIFY2(log.contains(QtInfoMsg, infoLine), qPrintable(log.lines().join('\n')));
    }

    void standInRecordsTheUpdaterStart()
    {
        TestHost host;
        LogCapture log;
        Update update(standIn(QStringLiteral("1.0.0"), labListAddress()), 20000);

        // startUpdate reports whether the tool was launched.
        QVERIFY(update.startUpdate());

        // The pid pattern rejects 0 and leading zeros, so a launch without a real process id fails
        // here.
        QVERIFY(log.count(QtInfoMsg,
                          QRegularExpression(QStringLiteral(
                              "^Update: Maintenance tool started in update mode: 1, pid: [1-9]\\d*$"))) == 1);
        // The tool is expected to record its command line under host.root() with tab-separated
        // arguments; --updater among them shows update mode.
        const QString record = host.root() + QStringLiteral("/maintenancetool.log");
        QTRY_VERIFY_WITH_TIMEOUT(TestFiles::readFile(record).contains("\t--updater\t"), 10000);
    }
};

QTEST_MAIN(TestUpdate)
#include "test_update.moc"
