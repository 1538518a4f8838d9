// The runner service under load: many held connections, from the client's own
// process and from another program, slow requests, a flood of starts and frames
// with every byte value. Through all of it the client keeps being served.

#include "RunnerServiceFixture.h"

#include <QTcpSocket>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

using namespace RunnerTest;

namespace {

const int heldConnections = 1000;
const QString probe = QStringLiteral("stop: 4000001");
const QString probeAnswer = QStringLiteral("process does not exist");

// Sockets of this process connected to the service and kept open, each with
// the start of a request that never ends.
class HeldConnections
{
public:
    HeldConnections(quint16 port, int count)
    {
        sockaddr_in service{};
        service.sin_family = AF_INET;
        service.sin_port = htons(port);
        service.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        for (int i = 0; i < count; ++i) {
            const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
            if (socket < 0)
                break;
            m_sockets.push_back(socket);
            if (::connect(socket, reinterpret_cast<const sockaddr*>(&service), sizeof service) == 0) {
                ::fcntl(socket, F_SETFL, O_NONBLOCK);
                static const char partialRequest[] = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n";
                ::send(socket, partialRequest, sizeof partialRequest - 1, MSG_NOSIGNAL);
                ++m_connected;
            }
        }
    }

    ~HeldConnections()
    {
        for (const int socket : m_sockets)
            ::close(socket);
    }

    HeldConnections(const HeldConnections&) = delete;
    HeldConnections& operator=(const HeldConnections&) = delete;

    int connected() const { return m_connected; }

private:
    std::vector<int> m_sockets;
    int m_connected = 0;
};

// Room for the held connections beside the test's own descriptors.
void allowManyDescriptors()
{
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 8192);
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

// The client's start gets its started line and, once the program ended, its
// finished line with the program's exit code.
void verifyStartIsServed(Client& client, const Service& service)
{
    client.send("start: " + quoted(service.programPath("exit.exe")) + " \"7\"");
    const Reply started = Reply::parse(client.replyStartingWith("started:", 60000));
    QCOMPARE(started.kind, QString("started"));
    QCOMPARE(client.finishedLineOf(started.processId, 60000),
             QString("finished:%1,7,exit").arg(started.processId));
}

} // namespace

class TestRunnerLoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { allowManyDescriptors(); }

    // The connections of the client's own process beyond its share are
    // answered "503" at once; those of another program "403". Either way the
    // refusals are logged once per burst, not once each.
    void heldConnectionsLeaveTheClientServed_data()
    {
        QTest::addColumn<bool>("fromClientProcess");
        QTest::newRow("from the client's process") << true;
        QTest::newRow("from another program") << false;
    }

    void heldConnectionsLeaveTheClientServed()
    {
        QFETCH(bool, fromClientProcess);
        Service service;
        QVERIFY(service.start());
        Client client(service.port());
        QVERIFY(client.isConnected());

        QProcess otherProgram;
        std::unique_ptr<HeldConnections> held;
        if (fromClientProcess) {
            held = std::make_unique<HeldConnections>(service.port(), heldConnections);
            QCOMPARE(held->connected(), heldConnections);
        } else {
            // bash opens and holds the connections; it is not the client.
            otherProgram.start("bash", {"-c", QString("ulimit -n 4096; for i in $(seq %1); do "
                                                      "exec {fd}<>/dev/tcp/127.0.0.1/%2 || exit 1; done; "
                                                      "echo held; exec sleep 120")
                                                  .arg(heldConnections)
                                                  .arg(service.port())});
            QVERIFY(otherProgram.waitForReadyRead(120000));
            QCOMPARE(otherProgram.readAll().trimmed(), QByteArray("held"));
        }

        verifyStartIsServed(client, service);
        if (fromClientProcess) {
            QVERIFY(service.logText().contains("holds as many connections as it may"));
        } else {
            // The other program's connections hold no thread: a client that
            // connects now is served as well.
            // Its connection waits while the refusals ahead of it are made.
            Client lateClient(service.port());
            QTRY_VERIFY_WITH_TIMEOUT(lateClient.isConnected(), 60000);
            verifyStartIsServed(lateClient, service);
        }
        const int loggedRefusals = service.logText().count("Connection refused, ");
        QVERIFY2(loggedRefusals >= 1 && loggedRefusals <= 50, qPrintable(QString::number(loggedRefusals)));
        QVERIFY(!service.logText().contains("Connection refused, the connection's process cannot be found"));

        otherProgram.kill();
        otherProgram.waitForFinished();
    }

    // A request that does not arrive whole holds its connection only for the
    // handshake time, not for the day an open channel may wait.
    void slowRequestIsCutAfterTheHandshakeTime()
    {
        Service service;
        QVERIFY(service.start());
        QTcpSocket slow;
        slow.connectToHost(QHostAddress::LocalHost, service.port());
        QVERIFY(slow.waitForConnected(5000));
        slow.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");
        QVERIFY(slow.waitForBytesWritten(5000));
        QElapsedTimer timer;
        timer.start();
        QVERIFY(slow.state() != QAbstractSocket::UnconnectedState && !slow.waitForDisconnected(2000));
        QVERIFY(slow.waitForDisconnected(30000));
        QVERIFY2(timer.elapsed() < 20000, qPrintable(QString::number(timer.elapsed())));
    }

    void floodOfStartsLeavesTheClientServed()
    {
        Service service;
        QVERIFY(service.start());
        Client client(service.port());
        Client flooder(service.port());
        const QString exitProgram = quoted(service.programPath("exit.exe"));
        for (int i = 0; i < 300; ++i)
            flooder.send(QString("start: %1 \"%2\"").arg(exitProgram).arg(i % 256));
        verifyStartIsServed(client, service);
    }

    // Frames of every kind, their payloads holding every byte value: none ends
    // the service or reaches another connection.
    void framesWithEveryByteValue()
    {
        Service service;
        QVERIFY(service.start());
        Client client(service.port());
        QByteArray everyByte;
        for (int value = 0; value < 256; ++value)
            everyByte.append(char(value));
        for (int firstByte = 0; firstByte < 256; ++firstByte) {
            QTcpSocket raw;
            QVERIFY2(openRawWebSocket(raw, service.port()), qPrintable(QString::number(firstByte)));
            raw.write(frame(quint8(firstByte), everyByte.left(125)));
            raw.write(frame(quint8(firstByte), everyByte.mid(125, 125)));
            raw.write(frame(0x81, everyByte.right(6)));
            raw.waitForBytesWritten(5000);
            raw.abort();
            // The service's console output is read, so that it never waits for the test.
            QCoreApplication::processEvents();
        }
        client.send(probe);
        QCOMPARE(errorMessage(client.nextReply()), probeAnswer);
        verifyStartIsServed(client, service);
    }
};

QTEST_GUILESS_MAIN(TestRunnerLoad)
#include "test_runnerload.moc"
