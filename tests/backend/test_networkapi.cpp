/*
 * Runs NetworkApi, InternetChecker and FeedbackForm against a lab backend process started once in
 * initTestCase and reached over HTTPS on loopback. The lab reads injected faults from a control
 * file and a server feed from a feed file, and stores each feedback upload as a numbered JSON
 * file; cleanup deletes the control and feed files after every test so nothing leaks into the
 * next. Each test builds a fresh NetworkApi from the deployment INI written at start, makes one
 * request, waits on its finished signal and checks the emitted value and the captured log.
 */
#include "FeedbackForm.h"
#include "InternetChecker.h"
#include "LabBackendProcess.h"
#include "LogCapture.h"
#include "NetworkApi.h"

#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QtTest>

#include <memory>

namespace {

// Joins a file name to the deployment folder that the build passes in as a macro.
QString deploymentFile(const QString& name)
{
    return QStringLiteral(ORVANE_DEPLOYMENT_DIR "/") + name;
}

// Returns the trimmed first line, or an empty string when the file cannot be opened.
QString firstLine(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readLine()).trimmed() : QString();
}

// Replaces the file's content; true only when it opened and every byte was written.
bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// Returns an empty object when the file cannot be opened or does not hold a JSON object.
QJsonObject readJson(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

} // namespace

// The backend client against the lab backend, a real HTTPS server on loopback
// with the build's deployment certificate. The data host is "localhost" and
// the account host "127.0.0.1", both in the certificate, so replies of the two
// kinds of host are told apart by URL as in production.
class TestNetworkApi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        // The lab gets the deployment folder, the control file it reads faults from, the folder
        // where it stores feedback and the feed file.
        m_backend = std::make_unique<LabBackendProcess>(
            QStringLiteral(LAB_BACKEND_PROGRAM),
            QStringList{QStringLiteral("--deployment=" ORVANE_DEPLOYMENT_DIR),
                        QStringLiteral("--control=") + controlFile(),
                        QStringLiteral("--feedback-folder=") + feedbackFolder(),
                        QStringLiteral("--feed=") + feedFile()});
        // On a failed start the process's output becomes the failure message.
        QVERIFY2(m_backend->isRunning(), m_backend->startOutput().constData());
        // The port must be known before writeDeployment, which puts it into the INI text.
        m_port = m_backend->port();

        // Tokens come from the build's deployment file; a copy pointing at the lab's port and
        // trusting the deployment's ca.crt is then written into the temporary folder.
        const Deployment lab(deploymentFile(QStringLiteral("deployment.ini")));
        m_validationToken = lab.validationToken();
        m_feedbackToken = lab.feedbackToken();
        QVERIFY(!m_validationToken.isEmpty() && !m_feedbackToken.isEmpty());
        m_deploymentIni =
            writeDeployment(QStringLiteral("deployment.ini"), deploymentFile(QStringLiteral("ca.crt")));
    }

    void cleanup()
    {
        // Removing both returns the lab to normal replies and no custom feed for the next test.
        QFile::remove(controlFile());
        QFile::remove(feedFile());
    }

    void login_data()
    {
        // A non-empty fault is written to the control file; expected is a pattern that must match
        // the whole message, and an empty one means success.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("expected");

        QTest::newRow("success") << ""
                                 << "demo"
                                 << "demo-password"
                                 << "";
        QTest::newRow("wrong password, full stop dropped") << ""
                                                           << "demo"
                                                           << "wrong"
                                                           << "Invalid username or password";
        QTest::newRow("disabled account") << ""
                                          << "frozen"
                                          << "frozen-password"
                                          << "Your account is disabled";
        // The expected text is only the end of the network error, so the pattern starts with .* to
        // accept whatever comes before it.
        QTest::newRow("HTTP error without message gives the network error")
            << "error 500"
            << "demo"
            << "demo-password"
            << ".*server replied: Internal Server Error";
        QTest::newRow("empty reply") << "empty"
                                     << "demo"
                                     << "demo-password"
                                     << "Invalid reply";
        QTest::newRow("garbage reply") << "garbage"
                                       << "demo"
                                       << "demo-password"
                                       << "Invalid reply";
    }

    void login()
    {
        QFETCH(QString, fault);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, expected);
        setFault(fault);
        LogCapture log;
        NetworkApi api(deployment());
        QSignalSpy finished(&api, &NetworkApi::requestLoginFinished);

        api.api2Login(user, password);

        // Waits at most ten seconds; the signal's first argument is the message, empty on success.
        QVERIFY(finished.wait(10000));
        const QString message = finished.first().first().toString();
        // anchoredPattern forces a whole-string match, so an empty expected text accepts only an
        // empty message.
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(expected)).match(message).hasMatch(),
                 qPrintable(message));
        QVERIFY(log.contains(QtInfoMsg, QStringLiteral("NetworkApi: 'Login' finished")));
        // Only the garbage reply logs the JSON parse error; the empty reply gives "Invalid reply"
        // without that critical line.
        QCOMPARE(log.count(QtCriticalMsg,
                           QRegularExpression(QStringLiteral("^NetworkReply: Cannot parse JSON document"))),
                 fault == QLatin1String("garbage") ? 1 : 0);
        verifyNoSecrets(log, password);
    }

    void currentIpAddressIsWhereTheRequestCameFrom()
    {
        LogCapture log;
        NetworkApi api(deployment());
        QSignalSpy finished(&api, &NetworkApi::requestCurrentIpAddressFinished);

        api.requestCurrentIpAddress();

        QVERIFY(finished.wait(10000));
        const auto location = finished.first().first().value<ServerData>();
        QCOMPARE(location.ip, QStringLiteral("127.0.0.1"));
        QCOMPARE(location.countryCode, QStringLiteral("NL"));
        QCOMPARE(location.city, QStringLiteral("Lab City"));
        QCOMPARE(location.name, QStringLiteral("orvane.lab"));
        QVERIFY(log.contains(QtInfoMsg, QStringLiteral("NetworkApi: Request 'GEO IP', IP: 127.0.0.1 (NL)")));
    }

    void geoIpErrorGivesEmptyLocationAndScrubbedWarning()
    {
        // The fault names a 503 status and the geo IP path.
        setFault(QStringLiteral("error 503 /v3/geoip"));
        LogCapture log;
        NetworkApi api(deployment());
        QSignalSpy finished(&api, &NetworkApi::requestCurrentIpAddressFinished);

        api.requestCurrentIpAddress();

        QVERIFY(finished.wait(10000));
        // A failed request still emits, with a default-constructed ServerData.
        QCOMPARE(finished.first().first().value<ServerData>(), ServerData());
        const QRegularExpression warning(
            QStringLiteral("^NetworkApi: 'GEO IP', error: .+ \\(code: \\d+\\)$"));
        QCOMPARE(log.count(QtWarningMsg, warning), 1);
        // Every matching warning must have had the host name and the https scheme scrubbed out of
        // the error text.
        for (const QString& line : log.lines()) {
            if (warning.match(line).hasMatch())
                QVERIFY2(!line.contains(QLatin1String("localhost")) &&
                             !line.contains(QLatin1String("https://")),
                         qPrintable(line));
        }
    }

    void serverList_data()
    {
        QTest::addColumn<QByteArray>("feed");
        QTest::addColumn<QStringList>("expectedIps");
        QTest::addColumn<QString>("expectedLine");

        // An empty feed column writes no feed file; the expected IPs are in the order the client
        // returns them.
        QTest::newRow("the lab's servers")
            << QByteArray() << QStringList{"10.77.0.5", "10.99.0.11", "10.77.0.1", "10.99.0.21"}
            << "NetworkApi: Request 'Serverlist', 4 servers in 3 countries";
        // The feed lists b before a and spells one country in two cases; the client returns a
        // first and counts nl and NL as one country.
        QTest::newRow("swapped feed")
            << QByteArray("<serverList>"
                          "<server visible='1' ip='10.1.0.2' name='b' city='Zwolle' country='nl'/>"
                          "<server visible='1' ip='10.1.0.1' name='a' city='Delft' country='NL'/>"
                          "</serverList>")
            << QStringList{"10.1.0.1", "10.1.0.2"}
            << "NetworkApi: Request 'Serverlist', 2 servers in 1 countries";
        // Unparseable feed text still finishes, with an empty list and zero counts in the log
        // line.
        QTest::newRow("not XML") << QByteArray("}{ not a feed") << QStringList()
                                 << "NetworkApi: Request 'Serverlist', 0 servers in 0 countries";
    }

    void serverList()
    {
        QFETCH(QByteArray, feed);
        QFETCH(QStringList, expectedIps);
        QFETCH(QString, expectedLine);
        // cleanup removed any earlier feed file, so an empty column leaves the lab with none.
        if (!feed.isEmpty())
            QVERIFY(writeFile(feedFile(), feed));
        LogCapture log;
        NetworkApi api(deployment());
        QSignalSpy finished(&api, &NetworkApi::requestServerListFinished);

        api.requestServerList();

        QVERIFY(finished.wait(10000));
        QStringList ips;
        for (const Server& server : finished.first().first().value<Servers>())
            ips.append(server.ip);
        QCOMPARE(ips, expectedIps);
        // servers() holds as many entries as the signal carried.
        QCOMPARE(api.servers().size(), expectedIps.size());
        QVERIFY2(log.contains(QtInfoMsg, expectedLine), qPrintable(log.lines().join('\n')));
    }

    void oversizedReplyIsRefused()
    {
        // 5 MiB of spaces is refused as too large: one ReplyLimit warning, one Serverlist error
        // and an empty list.
        QVERIFY(writeFile(feedFile(), QByteArray(5 * 1024 * 1024, ' ')));
        LogCapture log;
        NetworkApi api(deployment());
        QSignalSpy finished(&api, &NetworkApi::requestServerListFinished);

        api.requestServerList();

        QVERIFY(finished.wait(10000));
        QVERIFY(finished.first().first().value<Servers>().isEmpty());
        QCOMPARE(log.count(QtWarningMsg, QRegularExpression(
                                             QStringLiteral("^ReplyLimit: Request '.*', reply larger than"))),
                 1);
        QCOMPARE(
            log.count(QtWarningMsg, QRegularExpression(QStringLiteral("^NetworkApi: 'Serverlist', error: "))),
            1);
    }

    void wireGuardAccount_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<quint64>("expectedId");
        QTest::addColumn<bool>("usable");

        QTest::newRow("active account") << "demo"
                                        << "demo-password" << quint64(1001) << true;
        QTest::newRow("disabled account") << "frozen"
                                          << "frozen-password" << quint64(1003) << false;
        QTest::newRow("wrong password") << "demo"
                                        << "wrong" << quint64(0) << false;
        // A path in the name stays inside the user's segment of the URL.
        QTest::newRow("name with a path") << "alice/../demo"
                                          << "demo-password" << quint64(0) << false;
    }

    void wireGuardAccount()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(quint64, expectedId);
        QFETCH(bool, usable);
        LogCapture log;
        NetworkApi api(deployment());
        QSignalSpy finished(&api, &NetworkApi::apiRequestWireGuardAccountFinished);

        api.requestWireGuardAccount(user, password);

        QVERIFY(finished.wait(10000));
        const auto account = finished.first().first().value<WireGuardAccount>();
        // Id 0 means no account was returned; the disabled account has an id but isUsable is
        // false.
        QCOMPARE(account.id, expectedId);
        QCOMPARE(account.isUsable(), usable);
        QVERIFY(log.contains(QtInfoMsg, QStringLiteral("NetworkApi: Request wireguard data")));
        // Any account with an id, the disabled one included, carries the user's name, the
        // deployment's client key pair and an address in 10.99.1.x.
        if (expectedId != 0) {
            QCOMPARE(account.username, user);
            QCOMPARE(account.publicKey, firstLine(deploymentFile(QStringLiteral("wireguard-client.pub"))));
            QCOMPARE(account.privateKey, firstLine(deploymentFile(QStringLiteral("wireguard-client.key"))));
            QVERIFY(account.address.startsWith(QLatin1String("10.99.1.")));
        } else {
            // Without an account exactly one 'Accounts' warning is logged.
            QCOMPARE(log.count(QtWarningMsg,
                               QRegularExpression(QStringLiteral("^NetworkApi: 'Accounts', error: "))),
                     1);
        }
        verifyNoSecrets(log, password);
    }

    void timeoutCancelsTheReply()
    {
        // The geo IP request stalls, and the 300 ms timeout set below cancels it well inside the
        // ten-second wait.
        setFault(QStringLiteral("stall /v3/geoip"));
        LogCapture log;
        NetworkApi api(deployment());
        api.setReplyTimeout(300);
        QSignalSpy finished(&api, &NetworkApi::requestCurrentIpAddressFinished);

        api.requestCurrentIpAddress();

        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.first().first().value<ServerData>(), ServerData());
        const QStringList lines = log.lines();
        // Both patterns start with .* so any prefix on the log line is accepted; the cancellation
        // line must come before the warning carrying OperationCanceledError's code.
        const int cancelled = lines.indexOf(QRegularExpression(
            QStringLiteral(".*ReplyTimeout: Request 'https://localhost:%1/v3/geoip', cancelled by timer$")
                .arg(m_port)));
        const int warned = lines.indexOf(QRegularExpression(
            QStringLiteral(".*NetworkApi: 'GEO IP', error: Operation canceled \\(code: %1\\)$")
                .arg(int(QNetworkReply::OperationCanceledError))));
        QVERIFY2(cancelled >= 0 && warned > cancelled, qPrintable(lines.join('\n')));
    }

    void feedbackIsPostedAsForm()
    {
        QString message;
        // Appends lines with double spaces and tabs until at least 15000 characters, then cuts to
        // exactly 15000, more than the 10000 the client sends.
        for (int i = 0; message.size() < 15000; ++i)
            message += QStringLiteral("line %1  with\tspaces\n").arg(i);
        message = message.left(15000);
        LogCapture log;
        NetworkApi api(deployment());
        QSignalSpy finished(&api, &NetworkApi::requestFeedbackFinished);

        api.api2RequestFeedback(1, QStringLiteral("  Broken   button "), message,
                                QStringLiteral(" user@example.net "), false);

        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.first().first().toString(), QString());
        const QJsonObject fields = lastFeedback().value(QLatin1String("fields")).toObject();
        QCOMPARE(fields.value(QLatin1String("type")).toString(), QStringLiteral("1"));
        QCOMPARE(fields.value(QLatin1String("title")).toString(), QStringLiteral("Broken button"));
        // The description is cut to 10000 characters and then has its whitespace collapsed; the
        // title is trimmed and simplified, the reply address trimmed.
        QCOMPARE(fields.value(QLatin1String("description")).toString(), message.left(10000).simplified());
        QCOMPARE(fields.value(QLatin1String("replyTo")).toString(), QStringLiteral("user@example.net"));
        QCOMPARE(fields.value(QLatin1String("osName")).toString(), QStringLiteral("Windows"));
        QCOMPARE(fields.value(QLatin1String("rebrandBaseName")).toString(), QStringLiteral("orvanevpn"));
        QVERIFY(fields.contains(QLatin1String("appVersion")));
        QVERIFY(QDateTime::fromString(fields.value(QLatin1String("timestamp")).toString(), Qt::ISODate)
                    .isValid());
        QVERIFY(lastFeedback().value(QLatin1String("files")).toArray().isEmpty());
        // The log shows the title as given and the reply address trimmed, with the message cut to
        // 10000 characters but not simplified.
        QVERIFY(log.contains(QtInfoMsg,
                             QStringLiteral("NetworkApi: Feedback type: 1, title: '  Broken   button ', "
                                            "replyTo: 'user@example.net', message: '") +
                                 message.left(10000) + QStringLiteral("', attach logs: 'false'")));
    }

    void logArchiveLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("attached");
        QTest::addColumn<QString>("warning");

        // 10 MiB is 10485760 bytes and the limit is exclusive: one byte under is attached, exactly
        // 10 MiB is refused.
        QTest::newRow("one byte under 10 MiB") << qint64(10485759) << true << "";
        QTest::newRow("exactly 10 MiB")
            << qint64(10485760) << false << "NetworkApi: Attachment size exceed max limit!";
        // Size -1 creates no archive, so opening it fails.
        QTest::newRow("missing archive") << qint64(-1) << false << "NetworkApi: Can't open attachment!";
    }

    void logArchiveLimit()
    {
        QFETCH(qint64, size);
        QFETCH(bool, attached);
        QFETCH(QString, warning);
        const QString path = m_folder.filePath(QStringLiteral("orvanevpn_logs_test.zip"));
        // Removed first so a file left by an earlier row cannot stand in for a missing archive.
        QFile::remove(path);
        if (size >= 0) {
            QFile archive(path);
            QVERIFY(archive.open(QIODevice::WriteOnly) && archive.resize(size));
        }
        LogCapture log;
        // The QPointer shows whether addLogArchive deleted the owner: at once on refusal, or later
        // together with the posted body.
        QPointer<QObject> owner = new QObject;
        FeedbackForm form;
        form.addField(QStringLiteral("type"), QStringLiteral("1"));

        QCOMPARE(form.addLogArchive(path, owner), attached);

        // On refusal the owner is already gone; on success it lives until the body is freed.
        QCOMPARE(owner.isNull(), !attached);
        if (!warning.isEmpty())
            QVERIFY(log.contains(QtWarningMsg, warning));
        if (attached) {
            // release hands the multipart body to the caller, and postForm parents it to the
            // reply.
            QHttpMultiPart* body = form.release();
            const QJsonObject stored = postForm(body);
            QVERIFY(owner.isNull()); // went with the body
            const QJsonObject file = stored.value(QLatin1String("files")).toArray().first().toObject();
            QCOMPARE(file.value(QLatin1String("name")).toString(), QStringLiteral("logs"));
            QCOMPARE(file.value(QLatin1String("filename")).toString(),
                     QStringLiteral("orvanevpn_logs_test.zip"));
            // The stored contentLength and size must both equal the archive's size.
            QCOMPARE(file.value(QLatin1String("contentLength")).toString(), QString::number(size));
            QCOMPARE(qint64(file.value(QLatin1String("size")).toDouble()), size);
        }
        QFile::remove(path);
    }

    void stopEndsAutomaticRequestsOnly()
    {
        NetworkApi api(deployment());
        QSignalSpy servers(&api, &NetworkApi::requestServerListFinished);
        QSignalSpy login(&api, &NetworkApi::requestLoginFinished);

        // After stop, the automatic requests, the WireGuard account request included, create no
        // QNetworkAccessManager child, while a login still goes out and succeeds.
        api.stop();
        api.doRequests();
        api.requestServerList();
        api.requestCurrentIpAddress();
        api.requestWireGuardAccount(QStringLiteral("demo"), QStringLiteral("demo-password"));
        QVERIFY(api.findChildren<QNetworkAccessManager*>().isEmpty());

        api.api2Login(QStringLiteral("demo"), QStringLiteral("demo-password"));
        QVERIFY(login.wait(10000));
        QCOMPARE(login.first().first().toString(), QString());
        // The server list requested after stop never emits.
        QCOMPARE(servers.count(), 0);
    }

    void backendCertificateIsVerified_data()
    {
        QTest::addColumn<QString>("caFile");
        // Neither the system CA bundle nor a missing file vouches for the lab's deployment
        // certificate, so the handshake must fail.
        QTest::newRow("another CA") << "/etc/ssl/certs/ca-certificates.crt";
        QTest::newRow("missing CA file") << "/nonexistent/ca.crt";
    }

    void backendCertificateIsVerified()
    {
        QFETCH(QString, caFile);
        const Deployment untrusting(writeDeployment(QStringLiteral("untrusting.ini"), caFile));
        NetworkApi api(untrusting);
        QSignalSpy finished(&api, &NetworkApi::requestLoginFinished);

        api.api2Login(QStringLiteral("demo"), QStringLiteral("demo-password"));

        QVERIFY(finished.wait(10000));
        // The login message carries the TLS failure instead of an empty success.
        QVERIFY2(finished.first().first().toString().contains(QLatin1String("SSL handshake failed")),
                 qPrintable(finished.first().first().toString()));
    }

    void internetCheck_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("online");
        QTest::newRow("answer") << "" << true;
        // A stalled reply cut off by the 300 ms timeout counts as offline.
        QTest::newRow("no answer in time") << "stall" << false;
    }

    void internetCheck()
    {
        QFETCH(QString, fault);
        QFETCH(bool, online);
        setFault(fault);
        LogCapture log;
        InternetChecker checker(deployment());
        checker.setReplyTimeout(300);
        QSignalSpy finished(&checker, &InternetChecker::requestFinished);

        checker.check();

        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.first().first().toBool(), online);
        // The result is also logged as true or false.
        QVERIFY(log.contains(
            QtInfoMsg, QStringLiteral("InternetChecker: Available: %1").arg(online ? "true" : "false")));
    }

    void requestName_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        const QString base = QStringLiteral("https://localhost:%1").arg(m_port);
        // Names follow the URL path; the feedback path is named Feedback even though it also
        // contains products.
        QTest::newRow("geo IP") << base + "/v3/geoip"
                                << "GEO IP";
        QTest::newRow("feed") << base + "/feeds/serverinfo.xml"
                              << "Serverlist";
        QTest::newRow("feedback before products") << base + "/api/feedback/products"
                                                  << "Feedback";
        QTest::newRow("account") << base + "/v3_1/accounts/x"
                                 << "Account";
        QTest::newRow("private accounts") << base + "/v3_1/private/accounts/demo"
                                          << "Accounts";
        QTest::newRow("login") << QStringLiteral("https://127.0.0.1:%1/v3_2/accounts/validate").arg(m_port)
                               << "Login";
        QTest::newRow("login on another host") << base + "/v3_2/accounts/validate"
                                               << "***";
        QTest::newRow("products") << base + "/v3_2/products"
                                  << "Tariff plans";
        QTest::newRow("other") << base + "/v3_2/users"
                               << "***";
    }

    void requestName()
    {
        QFETCH(QString, url);
        QFETCH(QString, name);
        QCOMPARE(NetworkApi(deployment()).requestName(url), name);
    }

    void scrubErrorText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("scrubbed");
        const QString port = QString::number(m_port);
        QTest::newRow("empty") << ""
                               << "";
        // A login URL on the account host becomes a fixed placeholder; a data host URL loses
        // scheme, host and port but keeps its path.
        QTest::newRow("login URL") << "Error transferring https://127.0.0.1:" + port +
                                          "/v3_2/accounts/validate - x"
                                   << "Error transferring API LOGIN URL - x";
        QTest::newRow("data host with port") << "Host https://localhost:" + port + "/v3/geoip not found"
                                             << "Host /v3/geoip not found";
        // Removing the bare host leaves three spaces between the words, which collapse to one.
        QTest::newRow("bare host, double spaces") << "Connection to localhost  refused"
                                                  << "Connection to refused";
    }

    void scrubErrorText()
    {
        QFETCH(QString, text);
        QFETCH(QString, scrubbed);
        QCOMPARE(NetworkApi(deployment()).scrubErrorText(text), scrubbed);
    }

    void successMessage_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("success");
        // Only an empty message or exactly lowercase "success" counts as success; the check is
        // case-sensitive.
        QTest::newRow("empty") << "" << true;
        QTest::newRow("success") << "success" << true;
        QTest::newRow("other case") << "Success" << false;
        QTest::newRow("failure text") << "Invalid username or password" << false;
    }

    void successMessage()
    {
        QFETCH(QString, message);
        QFETCH(bool, success);
        QCOMPARE(NetworkApi(deployment()).successMessage(message), success);
    }

    void clearedTariffPlansAreAnnounced()
    {
        NetworkApi api(deployment());
        QSignalSpy plans(&api, &NetworkApi::requestTariffPlansItemsFinished);
        // Clearing announces an empty plan list once, and lookups by name then give an empty price
        // and id 0.
        api.clearTariffPlans();
        QCOMPARE(plans.count(), 1);
        QVERIFY(plans.first().first().toStringList().isEmpty());
        QCOMPARE(api.priceByTariffName(QStringLiteral("Monthly")), QString());
        QCOMPARE(api.tariffIdByTariffName(QStringLiteral("Monthly")), 0);
    }

private:
    QString controlFile() const { return m_folder.filePath(QStringLiteral("control")); }
    QString feedbackFolder() const { return m_folder.filePath(QStringLiteral("feedback")); }
    QString feedFile() const { return m_folder.filePath(QStringLiteral("feed.xml")); }
    Deployment deployment() const { return Deployment(m_deploymentIni); }

    // An empty fault deletes the control file so the lab replies normally; any other fault is
    // written as one newline-terminated line.
    void setFault(const QString& fault)
    {
        if (fault.isEmpty())
            QFile::remove(controlFile());
        else
            QVERIFY(writeFile(controlFile(), fault.toUtf8() + '\n'));
    }

    QString writeDeployment(const QString& name, const QString& caFile) const
    {
        const QString path = m_folder.filePath(name);
        // %1 appears twice, as port and inside the internet check address, and arg(int) replaces
        // both before the three-argument arg fills %2 to %4.
        const QString text =
            QStringLiteral("[Backend]\ndataHost=localhost\naccountHost=127.0.0.1\n"
                           "feedbackHost=localhost\nport=%1\ncaFile=%2\nvalidationToken=%3\n"
                           "feedbackToken=%4\ninternetCheckAddress=https://localhost:%1/v3/geoip\n")
                .arg(m_port)
                .arg(caFile, m_validationToken, m_feedbackToken);
        writeFile(path, text.toUtf8());
        return path;
    }

    int feedbackCount() const
    {
        // Counts stored uploads by their feedback-*.json names.
        return QDir(feedbackFolder()).entryList({QStringLiteral("feedback-*.json")}, QDir::Files).size();
    }

    // The newest upload the lab backend stored; it numbers them from 1.
    QJsonObject lastFeedback() const
    {
        return readJson(
            QDir(feedbackFolder()).filePath(QStringLiteral("feedback-%1.json").arg(feedbackCount())));
    }

    // Posts a form as the feedback request does and returns what the backend stored.
    QJsonObject postForm(QHttpMultiPart* body)
    {
        QNetworkAccessManager manager;
        const NetworkApi api(deployment());
        // Uses the feedback URL from NetworkApi, trusts only the deployment CA and authorises with
        // the feedback token.
        QNetworkRequest request{QUrl(api.feedbackUrl())};
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(QSslCertificate::fromPath(deploymentFile(QStringLiteral("ca.crt"))));
        request.setSslConfiguration(tls);
        request.setRawHeader("Authorization", "Bearer " + m_feedbackToken.toUtf8());
        // The count before posting tells whether the lab stored a new upload.
        const int before = feedbackCount();
        QNetworkReply* reply = manager.post(request, body);
        // Parenting the body to the reply frees it, and anything it owns, when the reply is
        // deleted.
        body->setParent(reply);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        // Waits up to 30 seconds; a timeout or a network error gives an empty object.
        if (!finished.wait(30000) || reply->error() != QNetworkReply::NoError)
            return {};
        delete reply;
        return feedbackCount() > before ? lastFeedback() : QJsonObject();
    }

    // Passwords and the Authorization values never reach the log.
    void verifyNoSecrets(const LogCapture& log, const QString& password) const
    {
        const QString all = log.lines().join(QLatin1Char('\n'));
        QVERIFY(!all.contains(m_validationToken));
        QVERIFY(!all.contains(m_feedbackToken));
        // No Basic authorization text may appear either.
        QVERIFY(!all.contains(QLatin1String("Basic ")));
        // Passwords under six characters are not searched, so a short one such as "wrong" may
        // occur in ordinary log text.
        QVERIFY(password.size() < 6 || !all.contains(password));
    }

    // Holds the control file, feed file, feedback folder and deployment INIs for the whole run.
    QTemporaryDir m_folder;
    // Owns the lab process object for the whole run, so every test reaches the same port.
    std::unique_ptr<LabBackendProcess> m_backend;
    int m_port = 0;
    QString m_validationToken;
    QString m_feedbackToken;
    QString m_deploymentIni;
};

QTEST_GUILESS_MAIN(TestNetworkApi)
#include "test_networkapi.moc"
