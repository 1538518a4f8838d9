/*
 * Tests TcpServer, which listens on the first free port among TcpServer::PortRange ports. It
 * accepts one management client at a time, and only from the process named by expectProcess or,
 * after expectServiceAccount, from a program of the expected account. Peer plays the expected
 * client from within this test program. The tests cover skipping taken ports, a fully taken range
 * and refusing a second client. They also cover line-by-line reading, long and binary input and
 * writing to the peer. The rest check the peer closing with and without warning, listening again,
 * and turning away other local programs while the tunnel program is served.
 */
#include "FreePorts.h"
#include "TcpServer.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

#include <unistd.h>

namespace {

// A shell that connects to the port, prints the first line it receives and ends.
QStringList lineReader(int port)
{
    // bash opens the port as descriptor 3, reads one line from it and prints that line, so its
    // output shows what the server sent.
    return {QStringLiteral("-c"),
            QStringLiteral("exec 3<>/dev/tcp/127.0.0.1/%1 && read -r line <&3 && echo \"$line\"").arg(port)};
}

} // namespace

// A management peer: connects to the server and waits until it was accepted.
class Peer
{
public:
    // The server is told to expect this process before the socket connects; connected is true only
    // when the socket connects and the server also reports its client open.
    Peer(TcpServer& server, int port)
    {
        // This test program is the tunnel program the client started.
        server.expectProcess(QCoreApplication::applicationPid());
        socket.connectToHost(QHostAddress::LocalHost, quint16(port));
        connected =
            socket.waitForConnected(5000) && QTest::qWaitFor([&] { return server.isClientOpen(); }, 5000);
    }
    QTcpSocket socket;
    bool connected = false;
};

class TestTcpServer : public QObject
{
    Q_OBJECT

private slots:
    void listenSkipsTakenPorts_data()
    {
        QTest::addColumn<int>("taken");
        QTest::newRow("none taken") << 0;
        // With taken ports blocked from firstPort, listen is expected to return firstPort + taken,
        // e.g. 18 taken gives firstPort + 18.
        QTest::newRow("18 taken") << 18;
        QTest::newRow("99 taken, last of the range") << 99;
    }

    void listenSkipsTakenPorts()
    {
        QFETCH(int, taken);
        // One free port more than the range, so every row's blocked ports and the chosen one lie
        // inside the free run.
        const int firstPort = findFreePortRun(TcpServer::PortRange + 1);
        QVERIFY(firstPort > 0);
        PortBlocker blocker(firstPort, taken);
        QVERIFY(blocker.isValid());

        TcpServer server;
        QSignalSpy started(&server, &TcpServer::serverStarted);
        QCOMPARE(server.listen(QStringLiteral("127.0.0.1"), firstPort), firstPort + taken);
        QCOMPARE(started.count(), 1);
    }

    void listenFailsWhenWholeRangeIsTaken()
    {
        const int firstPort = findFreePortRun(TcpServer::PortRange);
        QVERIFY(firstPort > 0);
        PortBlocker blocker(firstPort, TcpServer::PortRange);
        QVERIFY(blocker.isValid());

        TcpServer server;
        QSignalSpy started(&server, &TcpServer::serverStarted);
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression("^TcpServer: Can't start TCP server, \\d+, .+"));
        // With every port in the range taken, listen returns 0, logs a critical line and emits no
        // serverStarted.
        QCOMPARE(server.listen(QStringLiteral("127.0.0.1"), firstPort), 0);
        QCOMPARE(started.count(), 0);
    }

    void secondClientIsRefused()
    {
        TcpServer server;
        const int port = server.listen(QStringLiteral("127.0.0.1"), findFreePortRun(TcpServer::PortRange));
        QVERIFY(port > 0);
        Peer first(server, port);
        QVERIFY(first.connected);

        QTcpSocket second;
        second.connectToHost(QHostAddress::LocalHost, quint16(port));
        // While the first client is open, a second connection is refused outright and the first
        // stays open.
        QVERIFY(!second.waitForConnected(5000));
        QCOMPARE(second.error(), QAbstractSocket::ConnectionRefusedError);
        QVERIFY(server.isClientOpen());
    }

    void readLineReturnsOneLineAtATime()
    {
        TcpServer server;
        const int port = server.listen(QStringLiteral("127.0.0.1"), findFreePortRun(TcpServer::PortRange));
        Peer peer(server, port);
        QVERIFY(peer.connected);
        QSignalSpy readyRead(&server, &TcpServer::readyRead);

        // Two complete lines and a piece without a line end arrive in one write.
        peer.socket.write(">STATE:1,CONNECTING\r\n>BYTECOUNT:10,20\r\n>HALF");
        peer.socket.flush();
        QVERIFY(readyRead.wait(5000));
        QCOMPARE(server.readLine(), QStringLiteral(">STATE:1,CONNECTING\r\n"));
        QCOMPARE(server.readLine(), QStringLiteral(">BYTECOUNT:10,20\r\n"));
        // A line whose end has not arrived yet comes out as it is.
        QCOMPARE(server.readLine(), QStringLiteral(">HALF"));
        // Once everything is read, readLine gives an empty string.
        QCOMPARE(server.readLine(), QString());
    }

    void longAndBinaryInputIsReadWithoutHarm()
    {
        TcpServer server;
        const int port = server.listen(QStringLiteral("127.0.0.1"), findFreePortRun(TcpServer::PortRange));
        Peer peer(server, port);
        QVERIFY(peer.connected);

        // 1 MiB of text with a NUL byte and a 0xff byte inside, ending in a newline.
        QByteArray data(1 << 20, 'x');
        data[1000] = '\0';
        data[2000] = char(0xff);
        data.append('\n');
        peer.socket.write(data);
        peer.socket.flush();

        int total = 0;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         // Drains readLine until it returns an empty piece; the wait ends once at
                         // least all bytes but one have come out, and prints the count if that
                         // never happens.
                         for (QString piece = server.readLine(); !piece.isEmpty(); piece = server.readLine())
                             total += piece.size();
                         return total >= data.size() - 1;
                     },
                     10000),
                 qPrintable(QString::number(total)));
        QVERIFY(server.isClientOpen());
    }

    void writeDataReachesThePeer()
    {
        TcpServer server;
        // Without a client, writeData writes nothing and returns 0.
        QCOMPARE(server.writeData("state on\n"), qint64(0));
        const int port = server.listen(QStringLiteral("127.0.0.1"), findFreePortRun(TcpServer::PortRange));
        Peer peer(server, port);
        QVERIFY(peer.connected);

        // With a client, all nine bytes are accepted at once.
        QCOMPARE(server.writeData("state on\n"), qint64(9));
        // Both ends live on this thread: let the event loop carry the bytes.
        QVERIFY(QTest::qWaitFor([&] { return peer.socket.bytesAvailable() >= 9; }, 5000));
        QCOMPARE(peer.socket.readAll(), QByteArray("state on\n"));
    }

    void peerClosing_data()
    {
        QTest::addColumn<bool>("closingExpected");
        QTest::addColumn<int>("expectedType");
        QTest::addColumn<QString>("expectedLine");
        // An expected close is logged as info "Closed", an unexpected one as a warning naming the
        // error.
        QTest::newRow("expected") << true << int(QtInfoMsg) << QStringLiteral("^TcpServer: Closed$");
        QTest::newRow("unexpected") << false << int(QtWarningMsg)
                                    << QStringLiteral("^TcpServer: On error: .+ \\(1\\)$");
    }

    void peerClosing()
    {
        QFETCH(bool, closingExpected);
        QFETCH(int, expectedType);
        QFETCH(QString, expectedLine);

        TcpServer server;
        const int port = server.listen(QStringLiteral("127.0.0.1"), findFreePortRun(TcpServer::PortRange));
        Peer peer(server, port);
        QVERIFY(peer.connected);
        server.setClosingExpected(closingExpected);
        QSignalSpy errors(&server, &TcpServer::socketError);

        QTest::ignoreMessage(QtMsgType(expectedType), QRegularExpression(expectedLine));
        peer.socket.disconnectFromHost();
        // Either way socketError fires once with RemoteHostClosedError.
        QVERIFY(errors.wait(5000));
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0).value<QAbstractSocket::SocketError>(),
                 QAbstractSocket::RemoteHostClosedError);

        // The failed client is never used again.
        QVERIFY(!server.isClientOpen());
        // After the failure, writes return 0 and readLine warns that the socket is not open and
        // returns empty.
        QCOMPARE(server.writeData("quit\n"), qint64(0));
        QTest::ignoreMessage(QtWarningMsg, "TcpServer: Socket is not opened");
        QCOMPARE(server.readLine(), QString());
    }

    void newListenAcceptsANewClient()
    {
        TcpServer server;
        const int firstPort = findFreePortRun(TcpServer::PortRange);
        const int port = server.listen(QStringLiteral("127.0.0.1"), firstPort);
        {
            Peer peer(server, port);
            QVERIFY(peer.connected);
        }
        // After the first peer goes out of scope, listening again from the same first port gets
        // that port back and accepts a new peer.
        QCOMPARE(server.listen(QStringLiteral("127.0.0.1"), firstPort), firstPort);
        Peer again(server, firstPort);
        QVERIFY(again.connected);
    }

    // The client answers its management client with the account's password:
    // no other local program may take that place, before or after the client
    // names its tunnel program.
    void onlyTheTunnelProgramBecomesTheClient()
    {
        TcpServer server;
        const int port = server.listen(QStringLiteral("127.0.0.1"), findFreePortRun(TcpServer::PortRange));
        QVERIFY(port > 0);
        QProcess tunnel;
        // The bash child connects as the tunnel program; the socket below connects from this test
        // program before the server knows whom to expect.
        tunnel.start(QStringLiteral("bash"), lineReader(port));
        QVERIFY(tunnel.waitForStarted());

        QTcpSocket intruder;
        intruder.connectToHost(QHostAddress::LocalHost, quint16(port));
        QVERIFY(intruder.waitForConnected(5000));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^TcpServer: Refused a connection from \\d+"));
        // Naming the tunnel's process id after both have connected must close the other connection
        // with a warning and accept the tunnel's.
        server.expectProcess(tunnel.processId());
        QTRY_COMPARE_WITH_TIMEOUT(intruder.state(), QAbstractSocket::UnconnectedState, 5000);
        // The refused socket received none of the data sent to the client.
        QVERIFY(intruder.readAll().isEmpty());

        QTRY_VERIFY_WITH_TIMEOUT(server.isClientOpen(), 5000);
        server.writeData("password\n");
        // Flushing pushes the password out before waiting on the script, which prints the first
        // line it reads.
        server.flush();
        QVERIFY(tunnel.waitForFinished(5000));
        QCOMPARE(tunnel.readAllStandardOutput(), QByteArray("password\n"));
    }

    // Where the tunnel program runs as a system service, its account is checked.
    void programOfAnotherAccountIsRefused()
    {
        // Running bash as nobody through setpriv needs root.
        if (::geteuid() != 0)
            QSKIP("Needs root to run a program as nobody");
        TcpServer server;
        const int port = server.listen(QStringLiteral("127.0.0.1"), findFreePortRun(TcpServer::PortRange));
        // In this mode the connecting program's account is checked, so bash running as nobody is
        // refused.
        server.expectServiceAccount();
        QProcess other;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^TcpServer: Refused a connection from \\d+"));
        other.start(QStringLiteral("setpriv"),
                    QStringList{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                QStringLiteral("--clear-groups"), QStringLiteral("bash")} +
                        lineReader(port));
        QTRY_COMPARE_WITH_TIMEOUT(other.state(), QProcess::NotRunning, 10000);
        QVERIFY(!server.isClientOpen());
        // The refused program read no line, so it printed nothing.
        QVERIFY(other.readAllStandardOutput().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTcpServer)
#include "test_tcpserver.moc"
