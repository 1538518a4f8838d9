/*
 * Sends feedback through NetworkApi to a lab backend process that initTestCase launches once for
 * the whole test. The backend stores each request as feedback/feedback-N.json in the temporary
 * folder, which storedFeedback reads back. labDeployment points the client at that process, and
 * the tests then inspect the uploaded ZIP and the client's TMPDIR.
 */
#include "Deployment.h"
#include "GeneralSettings.h"
#include "LabBackendProcess.h"
#include "LogCollector.h"
#include "Logger.h"
#include "NetworkApi.h"
#include "TestFiles.h"
#include "TestHost.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <memory>

// A bug report with "Attach logs" from the backend client to the lab backend:
// the client's real log, the other programs' logs and the settings copy go in
// one ZIP, which is gone from the temporary folder once the upload is done.
// The test process is the client: its Logger writes below a temporary
// XDG_DATA_HOME, its settings and TMPDIR are temporary too.
class TestFeedbackLogs : public QObject
{
    Q_OBJECT

private:
    // This member is declared first, so it is destroyed last, after the backend and the host that
    // use folders inside it. It holds tmp, data, config, feedback and the written deployment.ini.
    QTemporaryDir m_folder;
    std::unique_ptr<TestHost> m_host;
    std::unique_ptr<LabBackendProcess> m_backend;

    QString path(const QString& name) const { return m_folder.filePath(name); }

    // Writes a deployment.ini that sends every host to this machine on the backend's port. It
    // copies the validation and feedback tokens from the lab deployment file. It needs m_backend
    // running, so it only works after initTestCase.
    Deployment labDeployment() const
    {
        const Deployment lab(QStringLiteral(ORVANE_DEPLOYMENT_DIR "/deployment.ini"));
        const QString ini = path(QStringLiteral("deployment.ini"));
        TestFiles::writeFile(ini, QStringLiteral("[Backend]\ndataHost=localhost\naccountHost=127.0.0.1\n"
                                                 "feedbackHost=localhost\nport=%1\ncaFile=%2\n"
                                                 "validationToken=%3\nfeedbackToken=%4\n")
                                      .arg(m_backend->port())
                                      .arg(QStringLiteral(ORVANE_DEPLOYMENT_DIR "/ca.crt"),
                                           lab.validationToken(), lab.feedbackToken())
                                      .toUtf8());
        return Deployment(ini);
    }

    // Returns the stored JSON for request number. Unparsable or empty text gives an empty object,
    // so the checks fail on missing fields instead of crashing.
    QJsonObject storedFeedback(int number) const
    {
        const QByteArray json =
            TestFiles::readFile(path(QStringLiteral("feedback/feedback-%1.json").arg(number)));
        return QJsonDocument::fromJson(json).object();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QVERIFY(QDir().mkpath(path(QStringLiteral("tmp"))));
        // The environment and the settings path are set before TestHost and the backend are
        // created, so everything built after them sees the temporary folders.
        qputenv("XDG_DATA_HOME", QFile::encodeName(path(QStringLiteral("data"))));
        qputenv("TMPDIR", QFile::encodeName(path(QStringLiteral("tmp"))));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, path(QStringLiteral("config")));
        m_host = std::make_unique<TestHost>();
        m_backend = std::make_unique<LabBackendProcess>(
            QStringLiteral(LAB_BACKEND_PROGRAM),
            QStringList{QStringLiteral("--deployment=" ORVANE_DEPLOYMENT_DIR),
                        QStringLiteral("--feedback-folder=") + path(QStringLiteral("feedback"))});
        // On failure, the message shows what the backend printed while starting.
        QVERIFY2(m_backend->isRunning(), m_backend->startOutput().constData());
    }

    void bugReportCarriesTheLogArchive()
    {
        // A log of another program in the host's shared data folder; it must appear in the archive
        // as runner-service.log.
        QVERIFY(TestFiles::writeFile(m_host->sharedDataFolder() + QStringLiteral("/runner-service.log"),
                                     "runner-service line\n"));
        // A saved user name that the settings copy in the archive must not contain.
        GeneralSettings::instance()->setUserName(QStringLiteral("secret-user"));
        GeneralSettings::instance()->saveGeneralSettings();
        QVERIFY(Logger::instance()->isInitialized());
        // Goes into the client's own log file and is searched for inside the archive below.
        qInfo("feedback test: a line of the client's own log");
        NetworkApi api(labDeployment());
        api.setLogArchiveMaker(&LogCollector::makeFeedbackArchive);
        QSignalSpy finished(&api, &NetworkApi::requestFeedbackFinished);

        // The final true asks for the log archive; the second test passes false instead.
        api.api2RequestFeedback(1, QStringLiteral("Broken"), QStringLiteral("It broke."), QString(), true);

        QVERIFY(finished.wait(20000));
        // The test expects an empty first argument from a finished, successful request.
        QCOMPARE(finished.first().first().toString(), QString());
        const QJsonArray files = storedFeedback(1).value(QLatin1String("files")).toArray();
        // Exactly one stored file, named "logs", whose filename starts with the expected prefix.
        QCOMPARE(files.size(), 1);
        const QJsonObject logs = files.first().toObject();
        QCOMPARE(logs.value(QLatin1String("name")).toString(), QStringLiteral("logs"));
        QVERIFY(
            logs.value(QLatin1String("filename")).toString().startsWith(QLatin1String("orvanevpn_logs_")));

        QuaZip zip(logs.value(QLatin1String("path")).toString());
        QVERIFY(zip.open(QuaZip::mdUnzip));
        const QStringList entries = zip.getFileNameList();
        QVERIFY2(entries.contains(Logger::instance()->fileName()), qPrintable(entries.join(',')));
        QVERIFY(entries.contains(QStringLiteral("runner-service.log")));
        // Exactly one settings copy, matched by prefix and the .ini extension.
        const QStringList settingsCopies =
            entries.filter(QRegularExpression(QStringLiteral("^orvanevpn_config_.*\\.ini$")));
        QCOMPARE(settingsCopies.size(), 1);

        QVERIFY(zip.setCurrentFile(Logger::instance()->fileName()));
        QuaZipFile clientLog(&zip);
        QVERIFY(clientLog.open(QIODevice::ReadOnly));
        QVERIFY(clientLog.readAll().contains("feedback test: a line of the client's own log"));
        clientLog.close();
        QVERIFY(zip.setCurrentFile(settingsCopies.first()));
        QuaZipFile settings(&zip);
        QVERIFY(settings.open(QIODevice::ReadOnly));
        const QByteArray settingsText = settings.readAll();
        QVERIFY(settingsText.contains("dnsType="));
        QVERIFY(!settingsText.contains("secret-user"));

        // The archive and the settings copy leave with the request.
        QTRY_COMPARE_WITH_TIMEOUT(QDir(path(QStringLiteral("tmp"))).entryList(QDir::Files), QStringList(),
                                  5000);
    }

    void reportWithoutLogsCarriesNoArchive()
    {
        NetworkApi api(labDeployment());
        api.setLogArchiveMaker(&LogCollector::makeFeedbackArchive);
        QSignalSpy finished(&api, &NetworkApi::requestFeedbackFinished);

        api.api2RequestFeedback(2, QStringLiteral("Idea"), QStringLiteral("More servers."), QString(), false);

        QVERIFY(finished.wait(20000));
        QCOMPARE(storedFeedback(2).value(QLatin1String("files")).toArray().size(), 0);
        // Checked at once, without a retry loop, because no archive was ever made for this
        // request.
        QCOMPARE(QDir(path(QStringLiteral("tmp"))).entryList(QDir::Files), QStringList());
    }
};

QTEST_MAIN(TestFeedbackLogs)
#include "test_feedbacklogs.moc"
