/*
 * Tests how the OpenVPN client drives openvpn through a fake runner service and talks to it over
 * its management port. Before each test, init builds a test host, a FakeRunnerService on a free
 * port and a ServiceController linked to it. The client's start and kill requests reach that
 * service, and the test answers with started, finished or error lines. startedClient takes a
 * client through the start until FakeOpenVpn, a plain TCP socket, is connected to the management
 * port and greeted. Tests then feed management lines and check emitted signals, LogCapture lines
 * and what the client writes back. They wait on markers or follow-up lines instead of fixed
 * delays.
 */
#include "FakeRunnerService.h"
#include "FreePorts.h"
#include "LogCapture.h"
#include "OpenVpnClient.h"
#include "ServiceController.h"
#include "TcpServer.h"
#include "TestHost.h"

#include "ApplicationPaths.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>
#include <memory>

namespace {

// Upper bound for every wait in this file; a passing wait returns as soon as its condition holds,
// so this only lengthens failing runs.
const int WaitMs = 5000;

// openvpn's side of the management connection.
class FakeOpenVpn
{
public:
    // Connects to the client's management server on loopback; false when no connection is made
    // within WaitMs.
    bool connectTo(int port)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, quint16(port));
        return m_socket.waitForConnected(WaitMs);
    }

    // Everything in one write, so that the lines arrive together.
    void send(const QStringList& lines)
    {
        // Every line, the last included, ends in CRLF, so the client never has to wait for more
        // data to finish a line; flush pushes the bytes out without running the event loop.
        m_socket.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
        m_socket.flush();
    }

    // One line in pieces, each its own write with the event loop run in between,
    // as openvpn sends a line longer than its write size.
    void sendInPieces(const QString& line, const QVector<int>& cuts)
    {
        // Cuts are byte offsets into the UTF-8 bytes including the line end. Appending
        // bytes.size() as a last cut sends the rest, so cuts {1, 2} on a 4000-byte line give
        // writes of 1, 1 and 3998 bytes.
        const QByteArray bytes = (line + QStringLiteral("\r\n")).toUtf8();
        int start = 0;
        for (const int cut : cuts + QVector<int>{bytes.size()}) {
            m_socket.write(bytes.mid(start, cut - start));
            m_socket.flush();
            // Running the event loop between writes gives the client the chance to read each piece
            // on its own before the next one arrives.
            QTest::qWait(20);
            start = cut;
        }
    }

    bool waitForText(const QByteArray& text)
    {
        return QTest::qWaitFor(
            [&] {
                // Received bytes accumulate and are never cleared, so text split across reads is
                // still found, and text matched once keeps matching in later calls.
                m_received += m_socket.readAll();
                return m_received.contains(text);
            },
            WaitMs);
    }

    // What the client wrote before it answers a request for credentials, sent
    // now: its answer marks the end, so that nothing has to be waited for blindly.
    QByteArray receivedBeforeCredentials()
    {
        // Returns the client's earlier output when the answer arrives; on a timeout it returns a
        // sentence that can never equal expected protocol text, so comparisons fail.
        const QByteArray answer = "username 'Auth'";
        send({QStringLiteral(">PASSWORD:Need 'Auth' username/password")});
        if (!waitForText(answer))
            return "no answer to the credentials request";
        // Everything before the username answer, for example "state on\nlog on\n" after a greeting
        // that was answered.
        return m_received.left(m_received.indexOf(answer));
    }

    void close() { m_socket.disconnectFromHost(); }

private:
    QTcpSocket m_socket;
    QByteArray m_received;
};

// A client whose openvpn program lies elsewhere.
class ClientWithProgram : public OpenVpnClient
{
public:
    // Lets startErrors point the client at a program path other than programPath().
    explicit ClientWithProgram(const QString& program) : m_program(program) {}
    QString executablePath() const override { return m_program; }

private:
    const QString m_program;
};

// Where the client is expected to find openvpn; initTestCase creates an empty file here when none
// exists, so checks for the program's existence pass.
QString programPath()
{
    return QCoreApplication::applicationDirPath() +
           QStringLiteral("/openvpn/%1/bin/openvpn.exe").arg(ApplicationPaths::processorFolder());
}

// Parameters shared by most tests; tests change single fields on the returned copy.
ConnectionParameters udpParameters()
{
    ConnectionParameters parameters;
    parameters.protocol = NetworkProtocol::OpenVpnUdp;
    parameters.serverAddress = QStringLiteral("203.0.113.7");
    parameters.port = 1194;
    parameters.userName = QStringLiteral("demo");
    parameters.password = QStringLiteral("secret");
    return parameters;
}

QString stateLine(const QString& fields)
{
    // Prefixes a fixed timestamp, so callers pass only the state name and its comma-separated
    // fields.
    return QStringLiteral(">STATE:1700000000,") + fields;
}

// A push with many routes, longer than three writes of openvpn.
QString longPushLine()
{
    // Each route option has 27 to 29 characters: 10×27 + 90×28 + 20×29 = 3370, plus the prefix and
    // the DNS tail. The line is therefore longer than 3072, and the DNS options lie beyond the
    // third 1024-byte piece.
    QString routes;
    for (int i = 0; i < 120; ++i)
        routes += QStringLiteral("route 10.%1.0.0 255.255.0.0,").arg(i);
    return QStringLiteral(">LOG:1700000000,,PUSH: Received control message: 'PUSH_REPLY,") + routes +
           QStringLiteral(
               "dhcp-option DNS 172.16.0.1,dhcp-option DNS fd00:dead:beef:cafe::1,route-gateway 10.8.0.1'");
}

// Mirrors the three arguments of connectionStateChanged in their order: state, text, critical
// flag.
struct StateChange
{
    ConnectionState::Id state;
    QString text;
    bool critical;
};

QVector<StateChange> stateChanges(const QSignalSpy& spy)
{
    QVector<StateChange> changes;
    // Keeps emission order, so at(0) is the first change after the spy was made.
    for (const QList<QVariant>& arguments : spy)
        changes.append({arguments.at(0).value<ConnectionState::Id>(), arguments.at(1).toString(),
                        arguments.at(2).toBool()});
    return changes;
}

bool hasState(const QSignalSpy& spy, ConnectionState::Id state)
{
    for (const StateChange& change : stateChanges(spy)) {
        if (change.state == state)
            return true;
    }
    return false;
}

} // namespace

// The fixture state is rebuilt for every test function and every data row by init and cleanup.
class TestOpenVpnManagement : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestHost> m_host;
    std::unique_ptr<FakeRunnerService> m_service;
    std::unique_ptr<ServiceController> m_controller;
    // Set only when initTestCase made the program file, so cleanupTestCase removes nothing it
    // found already there.
    bool m_createdProgram = false;
    // Numbers the markers so that an earlier marker arriving late cannot satisfy a later wait.
    int m_markers = 0;

    // Whether every request the client sent so far has reached the service: the
    // link keeps their order, so a marker sent now arrives after them.
    bool requestsDelivered()
    {
        // The marker goes through the same controller link as the client's requests, so its
        // arrival means earlier requests, such as a start, would already have been received.
        const QString marker = QStringLiteral("marker: %1").arg(++m_markers);
        m_controller->send(marker);
        return m_service->waitForCommand(marker);
    }

    // A client that runs openvpn as far as the service is concerned, with the
    // fake openvpn connected to its management port and, with greet, past the
    // greeting that openvpn sends first.
    std::unique_ptr<OpenVpnClient> startedClient(const ConnectionParameters& parameters, FakeOpenVpn& openvpn,
                                                 bool greet = true)
    {
        // Every failure below returns nullptr, so a caller's QVERIFY(client) fails instead of
        // continuing with half a setup.
        auto client = std::make_unique<OpenVpnClient>();
        client->setParameters(parameters);
        // A zero management port means the client has no server for openvpn to connect to.
        if (!client->connectToServer() || client->managementPort() == 0)
            return nullptr;
        // Waits until the start request for openvpn has reached the service, so the reply below
        // answers it.
        if (!QTest::qWaitFor(
                [&] { return m_service->received.filter(QStringLiteral("openvpn.exe")).size() > 0; }, WaitMs))
            return nullptr;
        // The spy exists before the reply, so the controller's processOutput cannot be missed.
        QSignalSpy output(m_controller.get(), &ServiceController::processOutput);
        // This test program plays openvpn: the started line names it.
        m_service->reply(QStringLiteral("started:%1,0,openvpn").arg(QCoreApplication::applicationPid()));
        // Once processOutput fires, the controller has handled the started line, and openvpn may
        // connect.
        if (!output.wait(WaitMs))
            return nullptr;
        if (!openvpn.connectTo(client->managementPort()))
            return nullptr;
        if (greet) {
            // The client answers the version greeting with "state on\nlog on\n"; seeing it means
            // the greeting was handled before the test sends its own lines.
            openvpn.send({QStringLiteral(
                ">INFO:OpenVPN Management Interface Version 5 -- type 'help' for more info")});
            if (!openvpn.waitForText("state on\nlog on\n"))
                return nullptr;
        }
        return client;
    }

    static QTimer* timer(OpenVpnClient& client, const char* name)
    {
        // Looks the timer up by object name among the client's children; null when no child has
        // that name.
        return client.findChild<QTimer*>(QString::fromLatin1(name));
    }

private slots:
    void initTestCase()
    {
        // openvpn.exe only has to exist; this process plays openvpn over the management socket, so
        // an empty file is enough.
        if (!QFile::exists(programPath())) {
            QVERIFY(QDir().mkpath(QFileInfo(programPath()).path()));
            QFile program(programPath());
            QVERIFY(program.open(QIODevice::WriteOnly));
            m_createdProgram = true;
        }
    }

    void cleanupTestCase()
    {
        if (m_createdProgram)
            QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/openvpn")).removeRecursively();
    }

    void init()
    {
        m_host = std::make_unique<TestHost>();
        // A fresh port per test keeps a service from an earlier test from answering this one.
        const int port = findFreePortRun(1, 47300);
        m_service = std::make_unique<FakeRunnerService>(port);
        QVERIFY(m_service->listening);
        m_controller = std::make_unique<ServiceController>(true, nullptr, port);
        // Tests send requests at once, so the controller must be connected before any test body
        // runs.
        QVERIFY(QSignalSpy(m_controller.get(), &ServiceController::connected).wait(WaitMs));
    }

    void cleanup()
    {
        // Torn down in reverse order of creation: the controller goes before the service it is
        // connected to.
        m_controller.reset();
        m_service.reset();
        m_host.reset();
    }

    // Runs first: the log is deleted at the first start in the life of the program.
    void openVpnLogIsDeletedOnlyAtFirstStart()
    {
        const QString log = ApplicationPaths::logFilePath(LogFile::OpenVpnService);
        QVERIFY(QDir().mkpath(QFileInfo(log).path()));
        // The log is rewritten before each start: the first start must delete it, the second must
        // leave it in place.
        for (const bool firstStart : {true, false}) {
            QFile file(log);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("earlier attempt\n");
            file.close();
            OpenVpnClient client;
            client.setParameters(udpParameters());
            QVERIFY(client.connectToServer());
            // The log is already gone or kept when connectToServer returns, without running the
            // event loop.
            QCOMPARE(QFile::exists(log), !firstStart);
        }
    }

    void startsOpenVpnThroughTheService()
    {
        OpenVpnClient client;
        QSignalSpy states(&client, &VpnClient::connectionStateChanged);
        client.setParameters(udpParameters());
        QVERIFY(client.connectToServer());

        const QString app = QCoreApplication::applicationDirPath();
        // The adapter tool is started with IPv6 disabled as well as openvpn; both commands are
        // checked by their full text.
        QVERIFY(m_service->waitForCommand(
            QStringLiteral("start: \"%1/netadapt.exe\" \"--ipv6\" \"disable\"").arg(app)));
        // The whole openvpn command line: config file, management address and port, password
        // queries through the management interface, the client role and appending to the service
        // log.
        const QString openvpn =
            QStringLiteral("start: \"%1\" \"--config\" \"%2\" \"--management\" \"127.0.0.1\" \"%3\" "
                           "\"--management-query-passwords\" \"--management-client\" \"--log-append\" \"%4\"")
                .arg(programPath(), client.configFilePath())
                .arg(client.managementPort())
                .arg(ApplicationPaths::logFilePath(LogFile::OpenVpnService));
        // On failure, prints every command the service received.
        QVERIFY2(m_service->waitForCommand(openvpn), qPrintable(m_service->received.join(QLatin1Char('\n'))));
        // Only Connecting has been emitted while the start is still unanswered.
        QCOMPARE(stateChanges(states).size(), 1);
        QCOMPARE(stateChanges(states).at(0).state, ConnectionState::Connecting);

        QFile config(client.configFilePath());
        QVERIFY(config.open(QIODevice::ReadOnly));
        // The config file names the same management address and port as the command line, with
        // CRLF line ends.
        QVERIFY(config.readAll().contains(
            QStringLiteral("management 127.0.0.1 %1\r\n").arg(client.managementPort()).toLatin1()));
    }

    // The service's refusal ends the attempt: nothing would ever report its end.
    void refusedStart_data()
    {
        QTest::addColumn<bool>("disconnectFirst");
        QTest::addColumn<ConnectionState::Id>("endState");
        // Row data: whether the user asks to disconnect before the refusal, and the state the
        // client ends in.
        QTest::newRow("while connecting") << false << ConnectionState::Error;
        QTest::newRow("after a disconnect request") << true << ConnectionState::Disconnected;
    }

    void refusedStart()
    {
        QFETCH(bool, disconnectFirst);
        QFETCH(ConnectionState::Id, endState);
        OpenVpnClient client;
        QSignalSpy states(&client, &VpnClient::connectionStateChanged);
        client.setParameters(udpParameters());
        QVERIFY(client.connectToServer());
        QVERIFY(QTest::qWaitFor(
            [&] { return m_service->received.filter(QStringLiteral("openvpn.exe")).size() > 0; }, WaitMs));
        if (disconnectFirst)
            client.disconnectFromServer();
        // The adapter tool's start went out first and is answered first.
        m_service->reply(QStringLiteral("started:4241,0,netadapt"));
        m_service->reply(QStringLiteral("error:1700000000,create process error: no such file"));

        // A refusal after a disconnect request ends quietly in Disconnected; otherwise it ends in
        // Error with the service's reason.
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), endState, WaitMs);
        if (endState == ConnectionState::Error) {
            QCOMPARE(
                stateChanges(states).last().text,
                QStringLiteral("The VPN program could not be started (create process error: no such file)"));
        }
    }

    void startErrors_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("blockPorts");
        QTest::addColumn<QString>("text");

        const QString missing = QStringLiteral("/nonexistent/openvpn.exe");
        // Each row makes connectToServer fail before anything is started: no server address, no
        // program file, or no free management port.
        QTest::newRow("empty server") << QString() << programPath() << false << "OpenVPN server is empty!";
        QTest::newRow("missing program") << "203.0.113.7" << missing << false
                                         << "OpenVPN executable '/nonexistent/openvpn.exe' does not exists";
        QTest::newRow("no free management port")
            << "203.0.113.7" << programPath() << true << "Can't start communication server!";
    }

    void startErrors()
    {
        QFETCH(QString, server);
        QFETCH(QString, program);
        QFETCH(bool, blockPorts);
        QFETCH(QString, text);

        std::unique_ptr<PortBlocker> blocker;
        if (blockPorts) {
            // Occupies 100 ports from the first management port; the test is skipped rather than
            // failed when another program already holds one of them.
            blocker = std::make_unique<PortBlocker>(OpenVpnClient::FirstManagementPort, 100);
            if (!blocker->isValid())
                QSKIP("Some management port is in use elsewhere");
        }
        ClientWithProgram client(program);
        QSignalSpy states(&client, &VpnClient::connectionStateChanged);
        ConnectionParameters parameters = udpParameters();
        parameters.serverAddress = server;
        client.setParameters(parameters);
        // Its return value is not checked here; the state change and the absent start request show
        // the failure.
        client.connectToServer();

        QCOMPARE(stateChanges(states).size(), 1);
        QCOMPARE(stateChanges(states).at(0).state, ConnectionState::Error);
        QCOMPARE(stateChanges(states).at(0).text, text);
        // The marker proves that any start request would have arrived, so the empty filter below
        // means none was sent.
        QVERIFY(requestsDelivered());
        QVERIFY(m_service->received.filter(QStringLiteral("openvpn.exe")).isEmpty());
        // No config file was written for a failed start.
        QVERIFY(client.configFilePath().isEmpty());
    }

    void credentials_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("userCommand");
        QTest::addColumn<QByteArray>("passwordCommand");

        QTest::newRow("plain") << "demo"
                               << "secret" << QByteArray("username 'Auth' \"demo\"\n")
                               << QByteArray("password 'Auth' \"secret\"\n");
        QTest::newRow("backslash and quote") << "demo"
                                             << "a\\\"b" << QByteArray("username 'Auth' \"demo\"\n")
                                             << QByteArray("password 'Auth' \"a\\\\\\\"b\"\n");
        // A trailing backslash must be doubled as well; as a single one it would escape the
        // closing quote.
        QTest::newRow("trailing backslash") << "demo"
                                            << "pass\\" << QByteArray("username 'Auth' \"demo\"\n")
                                            << QByteArray("password 'Auth' \"pass\\\\\"\n");
        QTest::newRow("user name with spaces")
            << "john q smith"
            << "pw-9f3k" << QByteArray("username 'Auth' \"john q smith\"\n")
            << QByteArray("password 'Auth' \"pw-9f3k\"\n");
        // Non-ASCII text is sent as its UTF-8 bytes.
        QTest::newRow("non-ASCII") << QString::fromUtf8("jos\xc3\xa9") << QString::fromUtf8("\xc3\xbc")
                                   << QByteArray("username 'Auth' \"jos\xc3\xa9\"\n")
                                   << QByteArray("password 'Auth' \"\xc3\xbc\"\n");
    }

    void credentials()
    {
        QFETCH(QString, userName);
        QFETCH(QString, password);
        QFETCH(QByteArray, userCommand);
        QFETCH(QByteArray, passwordCommand);

        LogCapture log;
        ConnectionParameters parameters = udpParameters();
        parameters.userName = userName;
        parameters.password = password;
        FakeOpenVpn openvpn;
        auto client = startedClient(parameters, openvpn);
        QVERIFY(client);

        // openvpn asks, the client answers with the user name, and openvpn confirms before the
        // password check; the test feeds this exchange in that order.
        openvpn.send({QStringLiteral(">PASSWORD:Need 'Auth' username/password")});
        QVERIFY(openvpn.waitForText(userCommand));
        openvpn.send({QStringLiteral("SUCCESS: 'Auth' username entered, but not yet verified")});
        QVERIFY(openvpn.waitForText(passwordCommand));
        // The log shows the user name but masks the password, and no captured line contains the
        // password text.
        QVERIFY(log.contains(QtInfoMsg, QStringLiteral("OpenVpnClient: Sent password: ***")));
        QVERIFY(log.contains(QtInfoMsg, QStringLiteral("OpenVpnClient: Sent username: ") + userName));
        QVERIFY(log.lines().filter(password).isEmpty());
    }

    void credentialsWithLineBreaksAreRefused_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("password");
        // Each row hides a line break followed by a management command inside one field.
        QTest::newRow("user name") << "demo\nsignal SIGHUP"
                                   << "secret";
        QTest::newRow("password") << "demo"
                                  << "secret\r\nhold release";
    }

    void credentialsWithLineBreaksAreRefused()
    {
        QFETCH(QString, userName);
        QFETCH(QString, password);

        OpenVpnClient client;
        QSignalSpy states(&client, &VpnClient::connectionStateChanged);
        ConnectionParameters parameters = udpParameters();
        parameters.userName = userName;
        parameters.password = password;
        parameters.autoReconnectionOnError = true;
        client.setParameters(parameters);
        // Refused before any request to the service, with the wrong-credentials error.
        QVERIFY(!client.connectToServer());
        QCOMPARE(stateChanges(states).size(), 1);
        QCOMPARE(stateChanges(states).at(0).state, ConnectionState::Error);
        QCOMPARE(stateChanges(states).at(0).text, QStringLiteral("Error: Wrong Username/Password"));
        // Auto-reconnection is switched off, so the client will not retry with the same
        // credentials.
        QVERIFY(!client.parameters().autoReconnectionOnError);
        QVERIFY(requestsDelivered());
        QVERIFY(m_service->received.filter(QStringLiteral("openvpn.exe")).isEmpty());
    }

    void interfaceVersion_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("answered");
        QTest::newRow("with version")
            << ">INFO:OpenVPN Management Interface Version 5 -- type 'help' for more info" << true;
        QTest::newRow("without version") << ">INFO:OpenVPN Management Interface Version" << false;
    }

    void interfaceVersion()
    {
        QFETCH(QString, line);
        QFETCH(bool, answered);

        LogCapture log;
        FakeOpenVpn openvpn;
        // Without the greeting, the test sends its own first line.
        auto client = startedClient(udpParameters(), openvpn, false);
        QVERIFY(client);
        // The second line comes in the same write; once it is logged, the first line has been
        // handled as well.
        openvpn.send({line, QStringLiteral(">LOG:1700000000,I,next line")});
        QTRY_VERIFY_WITH_TIMEOUT(
            log.contains(QtInfoMsg, QStringLiteral("OpenVpnClient: >LOG:1700000000,I,next line")), WaitMs);
        // Only a greeting that carries a version number gets the "state on\nlog on\n" answer;
        // without one, the client writes something else or nothing before the credentials.
        QCOMPARE(openvpn.receivedBeforeCredentials() == QByteArray("state on\nlog on\n"), answered);
        QCOMPARE(
            log.contains(QtWarningMsg, QStringLiteral("OpenVpnClient: Can't detect '>INFO:OpenVPN Management "
                                                      "Interface Version'")),
            !answered);
    }

    void transitionLinesArmTheWatchdog()
    {
        LogCapture log;
        FakeOpenVpn openvpn;
        auto client = startedClient(udpParameters(), openvpn);
        QVERIFY(client);
        QSignalSpy states(client.get(), &VpnClient::connectionStateChanged);
        // A 30-second timer that runs while openvpn reports a transition state and stops at the
        // next state.
        QTimer* watchdog = timer(*client, "transitionTimer");
        QVERIFY(watchdog);
        QCOMPARE(watchdog->interval(), 30000);

        // A line after a transition line in the same burst is read at once and
        // stops the watchdog again.
        const QString waitLine = stateLine(QStringLiteral("WAIT,,,,,,"));
        const QString authLine = stateLine(QStringLiteral("AUTH,,,,,,"));
        // WAIT starts the watchdog and AUTH, read from the same burst, stops it again before the
        // test looks.
        openvpn.send({waitLine, authLine});
        QTRY_VERIFY_WITH_TIMEOUT(log.lines().contains(QStringLiteral("OpenVpnClient: ") + authLine), WaitMs);
        QVERIFY(!watchdog->isActive());

        // Log lines, such as those of refused retries, are no progress; the next
        // state is.
        const QString retryLine =
            QStringLiteral(">LOG:1700000000,N,read UDPv4 [ECONNREFUSED]: Connection refused");
        // After the refused-retry log line has been handled, the watchdog armed by WAIT is still
        // running.
        openvpn.send({waitLine, retryLine});
        QTRY_VERIFY_WITH_TIMEOUT(log.lines().contains(QStringLiteral("OpenVpnClient: ") + retryLine), WaitMs);
        QVERIFY(watchdog->isActive());
        openvpn.send({authLine});
        QTRY_VERIFY_WITH_TIMEOUT(!watchdog->isActive(), WaitMs);
        // Transition lines themselves are not logged.
        QVERIFY(!log.lines().contains(QStringLiteral("OpenVpnClient: ") + waitLine));

        // TCP_CONNECT arms the watchdog as well.
        openvpn.send({stateLine(QStringLiteral("TCP_CONNECT,,,,,,"))});
        QTRY_VERIFY_WITH_TIMEOUT(watchdog->isActive(), WaitMs);
        // Calls the timeout slot directly instead of waiting 30 seconds.
        client->onTransitionLineTimerTimeout();
        QVERIFY(openvpn.waitForText("signal SIGTERM\r\n"));
        const QVector<StateChange> changes = stateChanges(states);
        // The timeout reports Error with its reason, and then Disconnecting as SIGTERM is sent to
        // openvpn.
        QCOMPARE(changes.size(), 2);
        QCOMPARE(changes.at(0).state, ConnectionState::Error);
        QCOMPARE(changes.at(0).text, QStringLiteral("Unable to connect to the selected VPN server"));
        QCOMPARE(changes.at(1).state, ConnectionState::Disconnecting);
    }

    void byteCount_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("counted");
        QTest::addColumn<qulonglong>("received");
        QTest::addColumn<qulonglong>("sent");
        // Rows: received and sent counts; a value beyond 32 bits and a space after the comma are
        // accepted, while one count or non-numbers emit nothing.
        QTest::newRow("two counts") << ">BYTECOUNT:1024,2048" << true << 1024ULL << 2048ULL;
        QTest::newRow("beyond 32 bits") << ">BYTECOUNT:5000000000, 7" << true << 5000000000ULL << 7ULL;
        QTest::newRow("one count") << ">BYTECOUNT:1024" << false << 0ULL << 0ULL;
        QTest::newRow("not numbers") << ">BYTECOUNT:a,b" << false << 0ULL << 0ULL;
    }

    void byteCount()
    {
        QFETCH(QString, line);
        QFETCH(bool, counted);
        QFETCH(qulonglong, received);
        QFETCH(qulonglong, sent);

        LogCapture log;
        FakeOpenVpn openvpn;
        auto client = startedClient(udpParameters(), openvpn);
        QVERIFY(client);
        QSignalSpy counts(client.get(), &VpnClient::byteCountChanged);
        // The log line that follows shows that the BYTECOUNT line was read.
        openvpn.send({line, QStringLiteral(">LOG:1700000000,I,after")});
        QTRY_VERIFY_WITH_TIMEOUT(
            log.contains(QtInfoMsg, QStringLiteral("OpenVpnClient: >LOG:1700000000,I,after")), WaitMs);
        QCOMPARE(counts.size(), counted ? 1 : 0);
        if (counted) {
            QCOMPARE(counts.at(0).at(0).toULongLong(), received);
            QCOMPARE(counts.at(0).at(1).toULongLong(), sent);
        }
        // Byte count lines are never written to the log.
        QVERIFY(log.lines().filter(QStringLiteral("BYTECOUNT")).isEmpty());
    }

    void assignedAddress()
    {
        LogCapture log;
        FakeOpenVpn openvpn;
        auto client = startedClient(udpParameters(), openvpn);
        QVERIFY(client);
        QSignalSpy addresses(client.get(), &VpnClient::assignedInternalIp);

        openvpn.send({stateLine(QStringLiteral("ASSIGN_IP,,,,,,,")),
                      stateLine(QStringLiteral("ASSIGN_IP,,10.8.0.6,,,,,")),
                      stateLine(QStringLiteral("ASSIGN_IP,,10.8.0.9,,,,,"))});
        // All three lines are logged at info level, the unparsable one too.
        QTRY_COMPARE_WITH_TIMEOUT(log.count(QtInfoMsg, QRegularExpression(QStringLiteral("ASSIGN_IP"))), 3,
                                  WaitMs);
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("OpenVpnClient: Cannot parse ASSIGN_IP line")), 1);
        QCOMPARE(addresses.size(), 1);
        QCOMPARE(addresses.at(0).at(0).toString(), QStringLiteral("10.8.0.6"));
    }

    void pushedDnsHandOff_data()
    {
        QTest::addColumn<bool>("ipv6Enabled");
        QTest::addColumn<QStringList>("forced");
        QTest::addColumn<QString>("push");
        QTest::addColumn<bool>("handedOff");
        QTest::addColumn<QStringList>("ipv4");
        QTest::addColumn<QStringList>("ipv6");

        const QString both = QStringLiteral("'PUSH_REPLY,redirect-gateway def1,dhcp-option DNS 172.16.0.1,"
                                            "dhcp-option DNS fd00:dead:beef:cafe::1,route-gateway 10.8.0.1'");
        const QStringList v4 = {QStringLiteral("172.16.0.1")};
        const QStringList v6 = {QStringLiteral("fd00:dead:beef:cafe::1")};
        // With IPv6 off, the IPv4 server is still handed off, with an empty IPv6 list.
        QTest::newRow("ipv6 off") << false << QStringList() << both << true << v4 << QStringList();
        QTest::newRow("ipv6 on") << true << QStringList() << both << true << v4 << v6;
        // Configured servers replace the pushed IPv4 server, and no IPv6 server is handed off.
        QTest::newRow("forced servers win")
            << true << QStringList{QStringLiteral("127.0.0.1")} << both << true
            << QStringList{QStringLiteral("127.0.0.1")} << QStringList();
        // In this row, a push without any IPv6 DNS server is not handed off even with IPv6 on.
        QTest::newRow("ipv4 only") << true << QStringList()
                                   << "'PUSH_REPLY,dhcp-option DNS 172.16.0.1,route-gateway 10.8.0.1'"
                                   << false << QStringList() << QStringList();
        QTest::newRow("last of each wins") << true << QStringList()
                                           << "'PUSH_REPLY,dhcp-option DNS 10.0.0.1,dhcp-option DNS "
                                              "::1,dhcp-option DNS 172.16.0.1,dhcp-option DNS6 "
                                              "fd00::9,dhcp-option DNS fd00:dead:beef:cafe::1'"
                                           << true << v4 << v6;
    }

    void pushedDnsHandOff()
    {
        QFETCH(bool, ipv6Enabled);
        QFETCH(QStringList, forced);
        QFETCH(QString, push);
        QFETCH(bool, handedOff);
        QFETCH(QStringList, ipv4);
        QFETCH(QStringList, ipv6);

        LogCapture log;
        ConnectionParameters parameters = udpParameters();
        parameters.ipv6Enabled = ipv6Enabled;
        parameters.dnsSettings = DnsSettings(forced);
        FakeOpenVpn openvpn;
        auto client = startedClient(parameters, openvpn);
        QVERIFY(client);
        QSignalSpy pushed(client.get(), &VpnClient::dnsServerAddressesPushed);

        // The push reaches the client inside a log line, not as a separate message.
        const QString line = QStringLiteral(">LOG:1700000000,,PUSH: Received control message: ") + push;
        openvpn.send({line});
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QtInfoMsg, QStringLiteral("OpenVpnClient: ") + line), WaitMs);
        QCOMPARE(pushed.size(), handedOff ? 1 : 0);
        if (handedOff) {
            QCOMPARE(pushed.at(0).at(0).value<DnsSettings>().servers(), ipv4);
            QCOMPARE(pushed.at(0).at(1).value<DnsSettings>().servers(), ipv6);
        }
    }

    // A push with many routes is longer than one read of the management socket.
    void longPushInPiecesKeepsItsDnsServers_data()
    {
        QTest::addColumn<QVector<int>>("cuts");
        const QString push = longPushLine();
        // The line is ASCII, so this character index is also a byte offset for sendInPieces.
        const int dns = push.indexOf(QStringLiteral("DNS 172"));
        QTest::newRow("at openvpn's write size") << QVector<int>{1024, 2048, 3072};
        // Splits the first DNS address, sending "DNS 17", then "2.1", then the rest.
        QTest::newRow("inside the DNS option") << QVector<int>{dns + 6, dns + 9};
        // The last cut falls between CR and LF, so the final piece is the LF alone.
        QTest::newRow("before the line end") << QVector<int>{dns, push.size() + 1};
        QTest::newRow("one byte first") << QVector<int>{1, 2};
    }

    void longPushInPiecesKeepsItsDnsServers()
    {
        QFETCH(QVector<int>, cuts);
        const QString push = longPushLine();
        // Guards the size that the row at openvpn's write size relies on.
        QVERIFY(push.size() > 3072);

        LogCapture log;
        ConnectionParameters parameters = udpParameters();
        parameters.ipv6Enabled = true;
        FakeOpenVpn openvpn;
        auto client = startedClient(parameters, openvpn);
        QVERIFY(client);
        QSignalSpy pushed(client.get(), &VpnClient::dnsServerAddressesPushed);

        openvpn.sendInPieces(push, cuts);
        QTRY_COMPARE_WITH_TIMEOUT(pushed.size(), 1, WaitMs);
        QCOMPARE(pushed.at(0).at(0).value<DnsSettings>().servers(),
                 QStringList{QStringLiteral("172.16.0.1")});
        QCOMPARE(pushed.at(0).at(1).value<DnsSettings>().servers(),
                 QStringList{QStringLiteral("fd00:dead:beef:cafe::1")});
        // The whole line is logged as a single entry, and only once, so the pieces were joined
        // before being handled.
        QVERIFY(log.contains(QtInfoMsg, QStringLiteral("OpenVpnClient: ") + push));
        QCOMPARE(log.lines().filter(QStringLiteral("Received control message")).size(), 1);
    }

    void connectedThenStoppedWithSigterm()
    {
        FakeOpenVpn openvpn;
        auto client = startedClient(udpParameters(), openvpn);
        QVERIFY(client);
        const QString configFile = client->configFilePath();
        QVERIFY(QFile::exists(configFile));
        QSignalSpy states(client.get(), &VpnClient::connectionStateChanged);

        // After a connected state, the client asks openvpn for byte counts every second.
        openvpn.send({stateLine(QStringLiteral("CONNECTED,SUCCESS,10.8.0.6,10.77.0.1,1194,,,"))});
        QVERIFY(openvpn.waitForText("bytecount 1\n"));
        QTRY_VERIFY_WITH_TIMEOUT(hasState(states, ConnectionState::Connected), WaitMs);

        client->disconnectFromServer();
        QVERIFY(openvpn.waitForText("signal SIGTERM\r\n"));
        // EXITING after SIGTERM starts the 3-second timer that waits for the service to report the
        // end.
        openvpn.send({stateLine(QStringLiteral("EXITING,SIGTERM,,,,,"))});
        QTRY_VERIFY_WITH_TIMEOUT(timer(*client, "sigTermTimer")->isActive(), WaitMs);
        // The service's finished report ends the attempt before the timer fires, so no kill is
        // requested.
        m_service->reply(QStringLiteral("finished:4242,0,openvpn"));
        QTRY_VERIFY_WITH_TIMEOUT(hasState(states, ConnectionState::Disconnected), WaitMs);

        const QVector<StateChange> changes = stateChanges(states);
        // Connected, Disconnecting, then Disconnected with no error text.
        QCOMPARE(changes.size(), 3);
        QCOMPARE(changes.at(1).state, ConnectionState::Disconnecting);
        QCOMPARE(changes.at(2).text, QString());
        QVERIFY(!timer(*client, "sigTermTimer")->isActive());
        // The config file is removed once the attempt ends.
        QVERIFY(!QFile::exists(configFile));
        QVERIFY(!m_service->received.contains(QStringLiteral("start: <kill openvpn>")));
    }

    void processEnd_data()
    {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("autoReconnection");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reconnecting");
        // Rows: openvpn's exit code, whether auto-reconnection is on, the expected Disconnected
        // text and whether Reconnecting follows.
        QTest::newRow("crash, reconnection on") << 1 << true << "CrashExit" << true;
        QTest::newRow("crash, reconnection off") << 1 << false << "CrashExit" << false;
        // A clean exit that the user did not ask for also leads to reconnection.
        QTest::newRow("clean end, reconnection on") << 0 << true << "" << true;
    }

    void processEnd()
    {
        QFETCH(int, exitCode);
        QFETCH(bool, autoReconnection);
        QFETCH(QString, text);
        QFETCH(bool, reconnecting);

        ConnectionParameters parameters = udpParameters();
        parameters.autoReconnectionOnError = autoReconnection;
        FakeOpenVpn openvpn;
        auto client = startedClient(parameters, openvpn);
        QVERIFY(client);
        QSignalSpy states(client.get(), &VpnClient::connectionStateChanged);
        // The service reports openvpn's end without any stop request from the client.
        m_service->reply(QStringLiteral("finished:4242,%1,openvpn").arg(exitCode));
        // Reconnecting, when it comes, comes with Disconnected.
        QTRY_VERIFY_WITH_TIMEOUT(hasState(states, ConnectionState::Disconnected), WaitMs);

        const QVector<StateChange> changes = stateChanges(states);
        QCOMPARE(changes.size(), reconnecting ? 2 : 1);
        QCOMPARE(changes.at(0).text, text);
        if (reconnecting) {
            QCOMPARE(changes.at(1).state, ConnectionState::Reconnecting);
            // Reconnecting is emitted as critical.
            QVERIFY(changes.at(1).critical);
        }
    }

    void wrongPasswordDoesNotReconnect()
    {
        ConnectionParameters parameters = udpParameters();
        parameters.autoReconnectionOnError = true;
        FakeOpenVpn openvpn;
        auto client = startedClient(parameters, openvpn);
        QVERIFY(client);
        QSignalSpy states(client.get(), &VpnClient::connectionStateChanged);

        // openvpn rejects the credentials: the client reports Error at once, even with
        // auto-reconnection on.
        openvpn.send({QStringLiteral(">PASSWORD:Verification Failed: 'Auth'")});
        QTRY_VERIFY_WITH_TIMEOUT(hasState(states, ConnectionState::Error), WaitMs);
        m_service->reply(QStringLiteral("finished:4242,0,openvpn"));
        QTRY_VERIFY_WITH_TIMEOUT(hasState(states, ConnectionState::Disconnected), WaitMs);

        const QVector<StateChange> changes = stateChanges(states);
        QCOMPARE(changes.size(), 2);
        QCOMPARE(changes.at(0).text, QStringLiteral("Error: Wrong Username/Password"));
        QVERIFY(changes.at(0).critical);
        // The Disconnected state after openvpn's end keeps the credentials error text, and no
        // Reconnecting follows.
        QCOMPARE(changes.at(1).text, QStringLiteral("Error: Wrong Username/Password"));
    }

    void sigTermTimeoutKillsOpenVpn()
    {
        LogCapture log;
        FakeOpenVpn openvpn;
        auto client = startedClient(udpParameters(), openvpn);
        QVERIFY(client);
        QSignalSpy states(client.get(), &VpnClient::connectionStateChanged);
        client->disconnectFromServer();
        openvpn.send({stateLine(QStringLiteral("EXITING,SIGTERM,,,,,"))});
        QTRY_VERIFY_WITH_TIMEOUT(timer(*client, "sigTermTimer")->isActive(), WaitMs);
        // The timer waits 3 seconds for the service to report openvpn's end.
        QCOMPARE(timer(*client, "sigTermTimer")->interval(), 3000);

        // Calls the timeout handler directly instead of waiting for the timer.
        client->openVpnStateSigTermHandlerTimerEvent();
        // When the timer runs out, openvpn is killed through the service and the client reports
        // Disconnected without waiting for the report.
        QVERIFY(m_service->waitForCommand(QStringLiteral("start: <kill openvpn>")));
        QVERIFY(hasState(states, ConnectionState::Disconnected));

        // The service's own report comes later and changes nothing.
        const int changes = states.size();
        m_service->reply(QStringLiteral("finished:4242,1,openvpn"));
        QTRY_VERIFY_WITH_TIMEOUT(
            log.contains(QtInfoMsg, QStringLiteral("OpenVpnClient: Already in disconnected state")), WaitMs);
        QCOMPARE(states.size(), changes);
    }

    void managementPeerClosingEarly()
    {
        FakeOpenVpn openvpn;
        auto client = startedClient(udpParameters(), openvpn);
        QVERIFY(client);
        QSignalSpy states(client.get(), &VpnClient::connectionStateChanged);
        openvpn.close();
        // Waits until the client's management server has seen the peer close.
        QTRY_VERIFY_WITH_TIMEOUT(
            !client->findChild<TcpServer*>(QString(), Qt::FindDirectChildrenOnly)->isClientOpen(), WaitMs);

        // Without the management connection openvpn can only be ended by the service.
        client->disconnectFromServer();
        // The kill goes through the service, since no management command can reach openvpn any
        // more.
        QVERIFY(m_service->waitForCommand(QStringLiteral("start: <kill openvpn>")));
        m_service->reply(QStringLiteral("finished:4242,1,openvpn"));
        QTRY_VERIFY_WITH_TIMEOUT(hasState(states, ConnectionState::Disconnected), WaitMs);
        // A disconnect the user asked for never leads to Reconnecting.
        QVERIFY(!hasState(states, ConnectionState::Reconnecting));
    }

    void destructionStopsOpenVpn()
    {
        ConnectionParameters parameters = udpParameters();
        parameters.autoReconnectionOnError = true;
        FakeOpenVpn openvpn;
        auto client = startedClient(parameters, openvpn);
        QVERIFY(client);
        const QString configFile = client->configFilePath();
        // Destroying a running client sends SIGTERM and removes its config file, with
        // auto-reconnection on.
        client.reset();
        QVERIFY(openvpn.waitForText("signal SIGTERM\r\n"));
        QVERIFY(!QFile::exists(configFile));
    }
};

// Runs the tests under a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestOpenVpnManagement)
#include "test_openvpnmanagement.moc"
