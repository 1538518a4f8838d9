/*
 * Tests the Logger singleton end to end. It covers failing and retried initialization, removal of
 * old log files, the line format, filtered messages, QML logging, many writer threads, and a
 * helper program run as its own process. Messages go through the qDebug to qCritical macros, so
 * they pass through the handler Logger installs. Most checks compare the line carried by
 * logMessageAdded with the last line or lines of the current log file. Paths depend on
 * XDG_DATA_HOME, which initTestCase sets before the first Logger::instance() call.
 */
#include "ApplicationPaths.h"
#include "Logger.h"
#include "TestHost.h"

#include <QDateTime>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// "2024-05-01 09:30:12<TAB>info<TAB>text"
const QRegularExpression linePattern(QStringLiteral(
    "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\t(debug|info|warning|critical)\\t(\\S.*\\S|\\S)$"));

// Sends text through the macro for its level. Passing it as a "%s" argument keeps any percent
// signs in the text from being read as format directives. Every level above warning goes to
// qCritical, so no case here can reach qFatal and abort the run.
void logAs(QtMsgType type, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    switch (type) {
    case QtDebugMsg:
        qDebug("%s", bytes.constData());
        break;
    case QtInfoMsg:
        qInfo("%s", bytes.constData());
        break;
    case QtWarningMsg:
        qWarning("%s", bytes.constData());
        break;
    default:
        qCritical("%s", bytes.constData());
        break;
    }
}

// Creates or empties the file and sets its modification time. A failing QVERIFY here only returns
// from this helper: the failure is recorded, but the calling test goes on.
void touch(const QString& path, const QDateTime& modified)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

QString helperProgram()
{
    // The folder comes from a build-time macro and is joined to the name by string literal
    // concatenation.
    return QStringLiteral(COMMON_TEST_HELPERS_DIR "/helper_logwriter");
}

} // namespace

// The test process is the client: its Logger writes below the user data folder,
// which lies in a temporary XDG_DATA_HOME. The message handler stays installed
// once the Logger initializes, so the failing cases run first.
class TestLogger : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dataHome;

    // Built from ApplicationPaths, not from Logger, so the tests can compare Logger's folder
    // against an independent value.
    QString logsFolder() const { return ApplicationPaths::userDataPath() + QStringLiteral("/logs"); }

    // Reads the file Logger is writing now, skipping empty lines. It returns an empty list when
    // the file cannot be opened, for example before initialization.
    QStringList logFileLines() const
    {
        QFile file(Logger::instance()->logFolder() + QLatin1Char('/') + Logger::instance()->fileName());
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dataHome.isValid());
        // Must be set before Logger::instance() is first called, because the paths are fixed when
        // Logger initializes.
        qputenv("XDG_DATA_HOME", m_dataHome.path().toUtf8());
        QCOMPARE(ApplicationPaths::userDataPath(), m_dataHome.path() + QStringLiteral("/VPN/Orvane VPN"));
    }

    void unreachableLogFolderIsRetried()
    {
        // A file where a parent folder belongs: the log folder cannot be created.
        const QString blocker = m_dataHome.path() + QStringLiteral("/VPN");
        // A plain file at the VPN path keeps the log folder's parents from being created.
        touch(blocker, QDateTime::currentDateTime());
        QTest::ignoreMessage(
            QtWarningMsg,
            qPrintable(QStringLiteral("Logger: Log folder does not exists or cannot be created: %1, logs")
                           .arg(ApplicationPaths::userDataPath())));
        Logger* logger = Logger::instance();
        QVERIFY(!logger->isInitialized());
        QVERIFY(logger->logFolder().isEmpty());
        // Removed so the next step can create the real folders.
        QVERIFY(QFile::remove(blocker));

        // A file named like the log folder: it exists but cannot be entered.
        QVERIFY(QDir().mkpath(ApplicationPaths::userDataPath()));
        touch(logsFolder(), QDateTime::currentDateTime());
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QStringLiteral("Logger: Cannot change path to log folder: %1, logs")
                                            .arg(ApplicationPaths::userDataPath())));
        QVERIFY(!Logger::instance()->isInitialized());
        // Removed so that initializationKeepsNewestLogFiles can create the log folder.
        QVERIFY(QFile::remove(logsFolder()));
    }

    void initializationKeepsNewestLogFiles()
    {
        QVERIFY(QDir().mkpath(logsFolder()));
        const QDateTime oldest = QDateTime::currentDateTime().addDays(-2);
        QStringList seeded;
        // Twelve seeded .log files, one hour apart, starting two days ago. With the new file that
        // makes thirteen, and the check expects the three oldest to be deleted, leaving nine
        // seeded files plus the new one.
        for (int i = 1; i <= 12; ++i) {
            const QString name =
                QStringLiteral("2001-01-01_00-00-%1-app.log").arg(i, 2, 10, QLatin1Char('0'));
            touch(logsFolder() + QLatin1Char('/') + name, oldest.addSecs(3600 * i));
            seeded << name;
        }
        // Neither counted nor removed: other suffixes, a directory, and a.b.log
        // (complete suffix "b.log"), which is the newest, so counting it would
        // push one more seeded file out.
        touch(logsFolder() + QStringLiteral("/notes.txt"), oldest.addSecs(-60));
        touch(logsFolder() + QStringLiteral("/old.log.bak"), oldest.addSecs(-60));
        touch(logsFolder() + QStringLiteral("/a.b.log"), oldest.addDays(1));
        // A directory whose name ends in .log must also survive.
        QVERIFY(QDir(logsFolder()).mkdir(QStringLiteral("archive.log")));

        Logger* logger = Logger::instance();
        QVERIFY(logger->isInitialized());
        QCOMPARE(logger->logFolder(), logsFolder());
        // The new file is named after its start time, such as 2024-05-01_09-30-12-app.log.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d-app\\.log$"))
                    .match(logger->fileName())
                    .hasMatch());

        // mid(3) drops the first three names, which carry the oldest modification times.
        QStringList expected = seeded.mid(3);
        expected << logger->fileName() << QStringLiteral("notes.txt") << QStringLiteral("old.log.bak")
                 << QStringLiteral("a.b.log") << QStringLiteral("archive.log");
        expected.sort();
        // AllEntries also lists the directory, so the comparison proves it was kept.
        QStringList present = QDir(logsFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        present.sort();
        QCOMPARE(present, expected);
    }

    void lineFormat_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("typeWord");
        QTest::addColumn<QString>("text");
        QTest::newRow("debug") << int(QtDebugMsg) << "VpnCore: state"
                               << "debug"
                               << "VpnCore: state";
        QTest::newRow("info") << int(QtInfoMsg) << "Application: started"
                              << "info"
                              << "Application: started";
        QTest::newRow("warning") << int(QtWarningMsg) << "DnsManager: odd"
                                 << "warning"
                                 << "DnsManager: odd";
        QTest::newRow("critical") << int(QtCriticalMsg) << "Utils: failed"
                                  << "critical"
                                  << "Utils: failed";
        // Leading and trailing blanks are cut off, and any run of spaces, tabs or line breaks
        // becomes a single space.
        QTest::newRow("line breaks and runs of blanks")
            << int(QtInfoMsg) << "  OpenVpnClient:\n first\t\tline\r\nsecond   line \n"
            << "info"
            << "OpenVpnClient: first line second line";
    }

    void lineFormat()
    {
        QFETCH(int, type);
        QFETCH(QString, message);
        QFETCH(QString, typeWord);
        QFETCH(QString, text);

        // The spy is attached before logging, so it sees the one line this call emits.
        QSignalSpy added(Logger::instance(), &Logger::logMessageAdded);
        logAs(QtMsgType(type), message);
        QCOMPARE(added.count(), 1);
        const QString line = added.at(0).at(0).toString();
        const QRegularExpressionMatch match = linePattern.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        QCOMPARE(match.captured(1), typeWord);
        QCOMPARE(match.captured(2), text);
        // value() gives an empty string for an empty file, so the comparison fails instead of
        // indexing out of range.
        QCOMPARE(logFileLines().value(logFileLines().size() - 1), line);
    }

    void droppedMessages_data()
    {
        QTest::addColumn<QString>("message");
        // Empty and blank-only messages, and any message containing the clipboard retry text,
        // produce neither a signal nor a new line in the file.
        QTest::newRow("empty") << QString();
        QTest::newRow("whitespace only") << " \n\t \r\n ";
        QTest::newRow("clipboard noise") << "Retrying to obtain clipboard.";
        QTest::newRow("clipboard noise inside") << "QXcbClipboard: Retrying to obtain clipboard. (2)";
    }

    void droppedMessages()
    {
        QFETCH(QString, message);
        const QStringList before = logFileLines();
        QSignalSpy added(Logger::instance(), &Logger::logMessageAdded);
        qWarning("%s", message.toUtf8().constData());
        QCOMPARE(added.count(), 0);
        QCOMPARE(logFileLines(), before);
    }

    void qmlLogWritesObjectNameAndText()
    {
        QSignalSpy added(Logger::instance(), &Logger::logMessageAdded);
        // qmlLog writes at info level as "objectName: text".
        Logger::instance()->qmlLog(QStringLiteral("BugReportDialog"),
                                   QStringLiteral("Can't send support message!"));
        QCOMPARE(added.count(), 1);
        QVERIFY(added.at(0).at(0).toString().endsWith(
            QStringLiteral("\tinfo\tBugReportDialog: Can't send support message!")));
        // bannerText turns the text to upper case and puts ten '=' and a space on each side of it.
        QCOMPARE(Logger::bannerText(QStringLiteral("Connected")),
                 QStringLiteral("========== CONNECTED =========="));
    }

    void concurrentWritersKeepLinesWholeAndInOrder()
    {
        // Four threads write 400 lines each, 1600 in all, and each line carries 200 padding
        // characters so that interleaved writes would show up.
        const int writers = 4;
        const int linesPerWriter = 400;
        const QString padding(200, QLatin1Char('x'));
        // Only lines added after this count are checked, because earlier tests already wrote to
        // the same file.
        const int linesBefore = logFileLines().size();

        QStringList received;
        const QMetaObject::Connection connection = connect(
            Logger::instance(), &Logger::logMessageAdded, this,
            [&received](const QString& line) { received << line; }, Qt::DirectConnection);

        std::vector<std::unique_ptr<QThread>> threads;
        for (int writer = 0; writer < writers; ++writer) {
            // The lambda captures by value, so each thread keeps its own writer number and
            // padding.
            threads.emplace_back(QThread::create([writer, linesPerWriter, padding] {
                for (int i = 0; i < linesPerWriter; ++i)
                    qInfo("Writer%d: line %d %s", writer, i, qPrintable(padding));
            }));
            threads.back()->start();
        }
        for (auto& thread : threads)
            QVERIFY(thread->wait(60000));
        // Disconnecting before the file is read keeps later logging out of received.
        disconnect(connection);

        const QStringList written = logFileLines().mid(linesBefore);
        QCOMPARE(written.size(), writers * linesPerWriter);
        QCOMPARE(received, written);

        // Order between writers is not checked here. The set only proves that every line of every
        // writer arrived whole.
        QSet<QString> texts;
        for (const QString& line : written) {
            const QRegularExpressionMatch match = linePattern.match(line);
            QVERIFY2(match.hasMatch(), qPrintable(line));
            texts.insert(match.captured(2));
        }
        for (int writer = 0; writer < writers; ++writer) {
            for (int i = 0; i < linesPerWriter; ++i)
                QVERIFY(
                    texts.contains(QStringLiteral("Writer%1: line %2 %3").arg(writer).arg(i).arg(padding)));
        }
    }

    // Runs the helper twice with one message each time. Each run prints its line on standard
    // output and appends the same line to helper_logwriter.log in the host's shared data folder.
    // After both runs the file must hold exactly the two printed lines, and the line break in the
    // first message must appear as a space.
    void helperProgramAppendsAndCopiesToStandardOutput()
    {
        TestHost host;
        QVERIFY(host.isValid());
        const QString logFile = host.sharedDataFolder() + QStringLiteral("/helper_logwriter.log");

        QStringList printed;
        for (const QString& message :
             {QStringLiteral("Dns: first\nrun"), QStringLiteral("Dns: second run")}) {
            QProcess helper;
            helper.start(helperProgram(), {message});
            QVERIFY(helper.waitForFinished(30000));
            QCOMPARE(helper.exitCode(), 0);
            printed << QString::fromUtf8(helper.readAllStandardOutput())
                           .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        }

        QCOMPARE(printed.size(), 2);
        QVERIFY(printed.at(0).endsWith(QStringLiteral("\tinfo\tDns: first run")));
        QVERIFY(printed.at(1).endsWith(QStringLiteral("\tinfo\tDns: second run")));
        QFile file(logFile);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QCOMPARE(QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts), printed);
    }

    void helperProgramWithoutSharedDataFolderFails()
    {
        TestHost host;
        QVERIFY(host.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Here XDG_DATA_DIRS lists only /usr/local/share and /usr/share. With that value the
        // helper is expected to exit with code 1, print nothing on standard output, and report on
        // standard error a log folder that is empty, followed by "./".
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/local/share:/usr/share"));

        QProcess helper;
        helper.setProcessEnvironment(environment);
        helper.setWorkingDirectory(host.root());
        helper.start(helperProgram(), {QStringLiteral("Dns: lost")});
        QVERIFY(helper.waitForFinished(30000));
        QCOMPARE(helper.exitCode(), 1);
        QVERIFY(helper.readAllStandardOutput().isEmpty());
        QVERIFY(
            QString::fromUtf8(helper.readAllStandardError())
                .contains(QStringLiteral("Logger: Log folder does not exists or cannot be created: , ./")));
        // No log file may appear in the working directory either.
        QVERIFY(QDir(host.root()).entryList({QStringLiteral("*.log")}, QDir::Files).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestLogger)
#include "test_logger.moc"
