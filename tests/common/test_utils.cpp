/*
 * Tests Utils helpers: running commands and splitting their output, naming executables, deciding
 * whether a program is present by running process, service record or application folder, joining
 * strings, building and parsing JSON, and copying files locally. Command tests run the
 * child-helper program with --print after host.installStandIns() on a TestHost. Process tests
 * start the helper through ScopedProcess with --sleep 60, so it is still running while it is
 * checked. Log output is captured with LogCapture and compared line by line.
 */
#include "LogCapture.h"
#include "ScopedProcess.h"
#include "TestHost.h"
#include "Utils.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString childHelper()
{
    // COMMON_TEST_HELPERS_DIR is a build-time string macro; adjacent literals join at compile time
    // into the helper's path.
    return QStringLiteral(COMMON_TEST_HELPERS_DIR "/child-helper");
}

// Succeeds only when the file opens and every byte is written; the default "x" makes a non-empty
// file.
bool writeFile(const QString& path, const QByteArray& content = "x")
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

class UtilsTest : public QObject
{
    Q_OBJECT

private slots:
    void executeCommandLinesDropsEmptyLines_data();
    void executeCommandLinesDropsEmptyLines();
    void executeCommandReturnsRawOutput();
    void missingCommandToolGivesEmptyOutput();
    void executableName();
    void presentAsRunningProcessByExactPath();
    void presentAsOurService_data();
    void presentAsOurService();
    void presentInApplicationFolder_data();
    void presentInApplicationFolder();
    void joinNonEmptySkipsBlankItems();
    void toJsonLaterKeyWins();
    void parseJsonLogsBadData_data();
    void parseJsonLogsBadData();
    void localCopyCopiesNativeFiles();
    void localCopyOfMissingFileIsNull();
};

void UtilsTest::executeCommandLinesDropsEmptyLines_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("simplify");
    QTest::addColumn<QStringList>("lines");
    // The output text travels as backslash escapes in the command line; the expected lines show
    // them arriving as CR LF breaks, with empty lines dropped and every list starting with the
    // same code-page line ahead of the helper's text.
    QTest::newRow("CR LF with blank lines")
        << "first\\r\\n\\r\\nsecond\\r\\n\\r\\n\\r\\nthird\\r\\n"
        << false << QStringList{"Active code page: 437", "first", "second", "third"};
    // A line of two spaces is not empty, so without simplifying it is kept as it is.
    QTest::newRow("blank-looking line kept")
        << "a\\r\\n  \\r\\nb" << false << QStringList{"Active code page: 437", "a", "  ", "b"};
    // With simplify each line is simplified before the empty check: "a  b" becomes "a b", "  "
    // becomes empty and is dropped, and " c" becomes "c".
    QTest::newRow("simplified per line") << "a  b\\r\\n  \\r\\n c\\r\\n"
                                         << true << QStringList{"Active code page: 437", "a b", "c"};
}

void UtilsTest::executeCommandLinesDropsEmptyLines()
{
    QFETCH(QString, output);
    QFETCH(bool, simplify);
    QFETCH(QStringList, lines);

    TestHost host;
    QVERIFY(host.installStandIns());
    QCOMPARE(
        Utils::executeCommandLines(QStringLiteral("%1 --print \"%2\"").arg(childHelper(), output), simplify),
        lines);
}

void UtilsTest::executeCommandReturnsRawOutput()
{
    TestHost host;
    QVERIFY(host.installStandIns());
    const QString command = QStringLiteral("%1 --print \"a  b\\r\\n\\r\\nc\"").arg(childHelper());
    // Without simplify the double space and both CR LF pairs are kept; with true the whole text is
    // simplified, so the line breaks collapse too and "a  b\r\n\r\nc" becomes "a b c".
    QCOMPARE(Utils::executeCommand(command), QStringLiteral("a  b\r\n\r\nc"));
    QCOMPARE(Utils::executeCommand(command, true), QStringLiteral("a b c"));
}

void UtilsTest::missingCommandToolGivesEmptyOutput()
{
    TestHost host; // no stand-ins: there is no cmd
    QCOMPARE(Utils::executeCommand(QStringLiteral("route print")), QString());
    QCOMPARE(Utils::executeCommandLines(QStringLiteral("route print")), QStringList());
}

void UtilsTest::executableName()
{
    // executableName appends .exe; with true it also puts the application's own folder in front
    // and converts the result to native separators.
    QCOMPARE(Utils::executableName(QStringLiteral("openvpn")), QStringLiteral("openvpn.exe"));
    QCOMPARE(
        Utils::executableName(QStringLiteral("openvpn"), true),
        QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QStringLiteral("/openvpn.exe")));
}

void UtilsTest::presentAsRunningProcessByExactPath()
{
    TestHost host;
    const QString emptyFolder = host.programDataFolder();
    // A copy of its own: other tests may run the helper at the same time.
    const QString helperPath = QFileInfo(host.root()).canonicalFilePath() + QStringLiteral("/helper-copy");
    QVERIFY(QFile::copy(childHelper(), helperPath));
    // Before the copy is started it is not present: the empty programDataFolder cannot hold it,
    // and no process runs from that path.
    QVERIFY(!Utils::isProgramPresent(helperPath, emptyFolder));

    ScopedProcess helper(helperPath, {"--sleep", "60"});
    QVERIFY(helper.isRunning());
    QVERIFY(Utils::isProgramPresent(helperPath, emptyFolder));
    // A running process is matched by its exact path, letter case included, so the upper-case
    // spelling is not found while the real one is.
    QVERIFY(!Utils::isProgramPresent(helperPath.toUpper(), emptyFolder));
}

void UtilsTest::presentAsOurService_data()
{
    QTest::addColumn<QString>("keyName");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("processRuns");
    QTest::addColumn<bool>("present");
    // Only this key name, compared with letter case, makes the running service count; the file
    // name in the path must equal the helper's name exactly, and the path lies outside
    // host.root(), so no file there can match instead.
    QTest::newRow("our service") << "Orvane VPN Runner Service"
                                 << "/elsewhere/child-helper" << true << true;
    QTest::newRow("other service") << "Other Runner Service"
                                   << "/elsewhere/child-helper" << true << false;
    QTest::newRow("key name letter case") << "orvane vpn Runner Service"
                                          << "/elsewhere/child-helper" << true << false;
    QTest::newRow("file name letter case") << "Orvane VPN Runner Service"
                                           << "/elsewhere/CHILD-HELPER" << true << false;
    QTest::newRow("service stopped") << "Orvane VPN Runner Service"
                                     << "/elsewhere/child-helper" << false << false;
}

void UtilsTest::presentAsOurService()
{
    QFETCH(QString, keyName);
    QFETCH(QString, path);
    QFETCH(bool, processRuns);
    QFETCH(bool, present);

    TestHost host;
    // The helper starts before the service record is made so that its process id is known; 60
    // seconds of sleep outlasts the check.
    ScopedProcess helper(childHelper(), {"--sleep", "60"});
    QVERIFY(helper.isRunning());
    host::ServiceRecord service;
    service.keyName = keyName.toStdString();
    service.processId = helper.processId();
    QVERIFY(host.addService(service));
    // Stopping after the record is added leaves a service whose recorded process is gone, and that
    // must not count.
    if (!processRuns)
        helper.stop();
    QCOMPARE(Utils::isProgramPresent(path, host.root()), present);
}

void UtilsTest::presentInApplicationFolder_data()
{
    QTest::addColumn<QString>("applicationFolder");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("present");
    // The temporary folder holds App/runner-service.exe, App/tools/, APP/ and AppData/other.exe.
    QTest::newRow("file in the folder") << "App"
                                        << "App/runner-service.exe" << true;
    // Folder matching ignores letter case: APP is a separate real folder here, yet
    // App/runner-service.exe counts as inside it.
    QTest::newRow("folder differs in letter case") << "APP"
                                                   << "App/runner-service.exe" << true;
    QTest::newRow("missing file") << "App"
                                  << "App/dns.exe" << false;
    // Only a file counts: an existing folder, the application folder itself and an empty path all
    // give false.
    QTest::newRow("a folder") << "App"
                              << "App/tools" << false;
    QTest::newRow("the folder itself") << "App"
                                       << "App" << false;
    QTest::newRow("empty path") << "App"
                                << "" << false;
    // AppData starts with "App" but is another folder, so whole folder names are compared, not
    // string prefixes.
    QTest::newRow("folder name only a prefix") << "App"
                                               << "AppData/other.exe" << false;
}

void UtilsTest::presentInApplicationFolder()
{
    QFETCH(QString, applicationFolder);
    QFETCH(QString, path);
    QFETCH(bool, present);

    TestHost host;
    const QDir root(host.root());
    // APP is made as its own folder so that root.filePath("APP") names a real folder even on a
    // case-sensitive file system.
    QVERIFY(root.mkpath("App/tools") && root.mkpath("APP") && root.mkpath("AppData"));
    QVERIFY(writeFile(root.filePath("App/runner-service.exe")) &&
            writeFile(root.filePath("AppData/other.exe")));

    // An empty row path stays a null QString instead of becoming root's own path through filePath.
    const QString fullPath = path.isEmpty() ? QString() : root.filePath(path);
    QCOMPARE(Utils::isProgramPresent(fullPath, root.filePath(applicationFolder)), present);
}

void UtilsTest::joinNonEmptySkipsBlankItems()
{
    // Items that are empty or only spaces are skipped, with no separator left for them; when every
    // item is blank the result is empty.
    QCOMPARE(Utils::joinNonEmpty({"1.1.1.1", "", "  ", "::1"}, ","), QStringLiteral("1.1.1.1,::1"));
    QCOMPARE(Utils::joinNonEmpty({"", " "}, ","), QString());
}

void UtilsTest::toJsonLaterKeyWins()
{
    // The repeated key keeps its later value "b", keys come out in sorted order, and the quote
    // inside the password is escaped in the compact output.
    QCOMPARE(Utils::toJson({{"user", "a"}, {"password", "p\"q"}, {"user", "b"}}),
             QByteArray(R"({"password":"p\"q","user":"b"})"));
}

void UtilsTest::parseJsonLogsBadData_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("lines");
    // Empty data gives one line; malformed data gives the parse error and then the raw data, each
    // logged once as critical and prefixed with the name passed in.
    QTest::newRow("empty") << QByteArray() << QStringList{"Backend: Data is empty"};
    QTest::newRow("malformed") << QByteArray("{\"a\":")
                               << QStringList{
                                      "Backend: Cannot parse JSON document. Error: 'unterminated object'",
                                      "Backend: {\"a\":"};
}

void UtilsTest::parseJsonLogsBadData()
{
    QFETCH(QByteArray, data);
    QFETCH(QStringList, lines);
    LogCapture log;
    QVERIFY(Utils::parseJson(data, QStringLiteral("Backend")).isNull());
    QCOMPARE(log.lines(), lines);
    for (const QString& line : lines)
        QCOMPARE(log.count(QtCriticalMsg, line), 1);
}

void UtilsTest::localCopyCopiesNativeFiles()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("template.conf");
    QVERIFY(writeFile(path, "client\ndev tun\n"));
    const std::unique_ptr<QTemporaryFile> copy = Utils::localCopy(path);
    QVERIFY(copy);
    // The copy lives under a new name but holds the same bytes as the source.
    QVERIFY(copy->fileName() != path);
    QFile written(copy->fileName());
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("client\ndev tun\n"));
}

void UtilsTest::localCopyOfMissingFileIsNull()
{
    LogCapture log;
    // A resource path that does not exist gives a null pointer and one log line naming that path.
    QVERIFY(!Utils::localCopy(QStringLiteral(":/no/such/resource")));
    QCOMPARE(log.lines(),
             QStringList{"Utils: Cannot read local temporary file for path ':/no/such/resource'"});
}

QTEST_GUILESS_MAIN(UtilsTest)
#include "test_utils.moc"
