/*
 * Checks where ApplicationPaths puts shared data, configuration, DNS data and log files, comparing
 * each path with the folders of a TestHost and with Qt's application and temporary folders.
 * XDG_DATA_HOME points at one temporary folder for the whole run. Cases change XDG_DATA_DIRS to
 * hide or double the 'ProgramData' location under which the shared folder is found. Table rows
 * pair each log file with the folder it belongs in. The calls that must fail without ProgramData
 * are stored as functions, so each row can expect its own warning.
 */
#include "ApplicationPaths.h"
#include "TestHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QtTest>

#include <functional>

// Registered so LogFile values can fill a test data column.
Q_DECLARE_METATYPE(LogFile)

namespace {

// The base folder that a row's file name is appended to. None gives an empty base, so the name
// stands alone.
enum class Folder { Shared, Application, Temporary, None };

QString folderPath(Folder folder, const TestHost& host)
{
    switch (folder) {
    case Folder::Shared:
        return host.sharedDataFolder();
    case Folder::Application:
        return QCoreApplication::applicationDirPath();
    case Folder::Temporary:
        return QDir::tempPath();
    case Folder::None:
        break;
    }
    // The empty base for None means the expected path is just the name column, as the out-of-range
    // rows need.
    return QString();
}

} // namespace

Q_DECLARE_METATYPE(Folder)

using PathCall = std::function<QString()>;
// Lets a data column hold a call that is made later in the test function.
Q_DECLARE_METATYPE(PathCall)

class TestApplicationPaths : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dataHome;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dataHome.isValid());
        // Set before any path is asked for, so userDataPath resolves inside this temporary folder
        // and not under the user's own data folder.
        qputenv("XDG_DATA_HOME", m_dataHome.path().toUtf8());
    }

    void sharedFolders()
    {
        TestHost host;
        QVERIFY(host.isValid());
        // The shared data folder, with configuration, DNS data and program logs directly below it.
        QCOMPARE(ApplicationPaths::dataPath(), host.sharedDataFolder());
        QCOMPARE(ApplicationPaths::configPath(), host.sharedDataFolder() + QStringLiteral("/config"));
        QCOMPARE(ApplicationPaths::dnsDataFilePath(), host.sharedDataFolder() + QStringLiteral("/dns.dat"));
        QCOMPARE(ApplicationPaths::programLogFilePath(QStringLiteral("dns")),
                 host.sharedDataFolder() + QStringLiteral("/dns.log"));
    }

    void logFilePath_data()
    {
        QTest::addColumn<LogFile>("file");
        QTest::addColumn<Folder>("folder");
        QTest::addColumn<QString>("name");
        QTest::newRow("Dns") << LogFile::Dns << Folder::Shared << "/dns.log";
        QTest::newRow("InstallationLog")
            << LogFile::InstallationLog << Folder::Application << "/InstallationLog.txt";
        QTest::newRow("RunnerService") << LogFile::RunnerService << Folder::Shared << "/runner-service.log";
        QTest::newRow("Netadapt") << LogFile::Netadapt << Folder::Shared << "/netadapt.log";
        QTest::newRow("OpenVpnService")
            << LogFile::OpenVpnService << Folder::Shared << "/openrunner-service.log";
        QTest::newRow("PostInstall") << LogFile::PostInstall << Folder::Temporary
                                     << "/keltra_post_install.log";
        QTest::newRow("PostUninstall")
            << LogFile::PostUninstall << Folder::Temporary << "/keltra_post_uninstall.log";
        QTest::newRow("Wgkeeper") << LogFile::Wgkeeper << Folder::Shared << "/wgkeeper.log";
        QTest::newRow("WireGuardRingLog") << LogFile::WireGuardRingLog << Folder::Shared << "/config/log.bin";
        QTest::newRow("WireGuardWindowsService")
            << LogFile::WireGuardWindowsService << Folder::Shared << "/wireguard-windows-service.log";
        QTest::newRow("WireGuardTunnelService")
            << LogFile::WireGuardTunnelService << Folder::Shared << "/wireguard-tunnel-service.log";
        // Values outside the enum give the literal "Unknown property" with no folder in front.
        QTest::newRow("11") << LogFile(11) << Folder::None << "Unknown property";
        QTest::newRow("-1") << LogFile(-1) << Folder::None << "Unknown property";
    }

    void logFilePath()
    {
        QFETCH(LogFile, file);
        QFETCH(Folder, folder);
        QFETCH(QString, name);
        TestHost host;
        QVERIFY(host.isValid());
        // The folder comes from a fresh TestHost for each row, checked valid first, so the
        // comparison never uses a half-built host.
        QCOMPARE(ApplicationPaths::logFilePath(file), folderPath(folder, host) + name);
    }

    // Without a generic data location containing "ProgramData" every path below
    // the shared data folder is empty, so nothing is written to the root folder.
    void withoutProgramData_data()
    {
        QTest::addColumn<PathCall>("call");
        QTest::addColumn<QString>("warning");
        const QString programData = QStringLiteral("ApplicationPaths: Can't find 'ProgramData' path!");
        const QString logData = QStringLiteral("ApplicationPaths: Can't find log data path!");
        const auto logFile = [](LogFile file) {
            return PathCall([file] { return ApplicationPaths::logFilePath(file); });
        };
        // dataPath alone returns empty without a warning, so its row carries an empty warning and
        // expects no message.
        QTest::newRow("dataPath") << PathCall(ApplicationPaths::dataPath) << QString();
        QTest::newRow("configPath") << PathCall(ApplicationPaths::configPath) << programData;
        QTest::newRow("dnsDataFilePath") << PathCall(ApplicationPaths::dnsDataFilePath) << logData;
        QTest::newRow("programLogFilePath")
            << PathCall([] { return ApplicationPaths::programLogFilePath(QStringLiteral("netadapt")); })
            << logData;
        QTest::newRow("logFilePath Dns") << logFile(LogFile::Dns) << logData;
        QTest::newRow("logFilePath Wgkeeper") << logFile(LogFile::Wgkeeper) << programData;
        QTest::newRow("logFilePath WireGuardRingLog") << logFile(LogFile::WireGuardRingLog) << programData;
        QTest::newRow("logFilePath WireGuardTunnelService")
            << logFile(LogFile::WireGuardTunnelService) << programData;
    }

    void withoutProgramData()
    {
        QFETCH(PathCall, call);
        QFETCH(QString, warning);
        TestHost host;
        QVERIFY(host.isValid());
        // Replaces the data directories with two that contain no 'ProgramData'.
        qputenv("XDG_DATA_DIRS", "/usr/local/share:/usr/share");

        // QtTest also fails a row whose expected warning never comes, so each row names exactly
        // the warning its call gives.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        QCOMPARE(call(), QString());
    }

    void firstProgramDataLocationWins()
    {
        TestHost host;
        QVERIFY(host.isValid());
        // A second ProgramData location, listed after a folder without one and before the host's
        // own. The first one found must decide.
        const QString first = host.root() + QStringLiteral("/First/ProgramData");
        qputenv(
            "XDG_DATA_DIRS",
            (QStringLiteral("/usr/share:") + first + QLatin1Char(':') + host.programDataFolder()).toUtf8());
        // The product folder is appended to the winning location.
        QCOMPARE(ApplicationPaths::dataPath(), first + QStringLiteral("/Orvane VPN"));
    }

    void userDataPathUsesProductNames()
    {
        // The names are read before the call and compared after it, so userDataPath must leave the
        // application and organization names unchanged.
        const QString application = QCoreApplication::applicationName();
        const QString organization = QCoreApplication::organizationName();
        // A fixed folder under the temporary data home, independent of the names this test program
        // runs with.
        QCOMPARE(ApplicationPaths::userDataPath(), m_dataHome.path() + QStringLiteral("/VPN/Orvane VPN"));
        QCOMPARE(QCoreApplication::applicationName(), application);
        QCOMPARE(QCoreApplication::organizationName(), organization);
    }
};

QTEST_GUILESS_MAIN(TestApplicationPaths)
#include "test_applicationpaths.moc"
