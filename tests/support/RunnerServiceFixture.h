#pragma once

// Shared by the runner service tests: the real runner-service.exe in a temporary
// application folder with small stand-in programs, a temporary emulated host, and
// a WebSocket client of its command channel.

#include "TestFiles.h"
#include "TestHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebSocket>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

namespace RunnerTest {

inline quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A masked client frame, built by hand for what QWebSocket cannot send.
inline QByteArray frame(quint8 firstByte, const QByteArray& payload)
{
    QByteArray data;
    data.append(char(firstByte));
    data.append(char(0x80 | payload.size())); // masked, short length only
    const QByteArray mask("\x11\x22\x33\x44", 4);
    data.append(mask);
    for (int i = 0; i < payload.size(); ++i)
        data.append(char(payload[i] ^ mask[i % 4]));
    return data;
}

inline bool openRawWebSocket(QTcpSocket& socket, quint16 port)
{
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return false;
    socket.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
                 "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n");
    QByteArray answer;
    while (!answer.contains("\r\n\r\n") && socket.waitForReadyRead(10000))
        answer += socket.readAll();
    return answer.startsWith("HTTP/1.1 101");
}

using TestFiles::readFile;
using TestFiles::writeFile;

// A program that writes each of its arguments on a line of args-<process id>.txt.
inline const QByteArray argumentsRecorder =
    "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$WINHOST_ROOT/args-$$.txt\"\n";

// The scripts that the tests' build of the service starts with any arguments,
// beside the programs the client starts.
inline const QString testPrograms =
    "exit.exe:wait.exe:args.exe:ends.exe:plain.exe:touch.exe:gone.exe:missing.exe";

// One runner service process and the folder it runs from: the tests' build of
// the service, which serves this test program as its client.
class Service
{
public:
    Service() : m_port(freePort()), m_client(QCoreApplication::applicationFilePath())
    {
        qRegisterMetaType<QProcess::ExitStatus>("QProcess::ExitStatus");
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        QFile::copy(ORVANE_RUNNER_TEST_SERVICE, executable());
        // The tools the service resets at its start; they record how they were called.
        const QByteArray recorder = "#!/bin/sh\necho \"$0 $*\" >> \"$WINHOST_ROOT/tool-calls.txt\"\n";
        writeProgram("killswitch.exe", recorder);
        writeProgram("dns.exe", recorder);
        // Ends at once with the code given as first argument.
        writeProgram("exit.exe", "#!/bin/sh\nexit \"${1:-0}\"\n");
        // Runs until it is ended.
        writeProgram("wait.exe", "#!/bin/sh\nexec sleep 600\n");
        writeProgram("args.exe", argumentsRecorder);
    }

    ~Service()
    {
        stop();
        endStartedPrograms();
    }

    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    const TestHost& host() const { return m_host; }
    quint16 port() const { return m_port; }
    QString folder() const { return m_folder.path(); }
    QString executable() const { return folder() + "/runner-service.exe"; }
    QString programPath(const QString& name) const { return folder() + "/" + name; }
    QString logText() const
    {
        return QString::fromUtf8(readFile(m_host.sharedDataFolder() + "/runner-service.log"));
    }
    QString output() const { return QString::fromUtf8(m_output); }
    QString toolCalls() const { return QString::fromUtf8(readFile(m_host.root() + "/tool-calls.txt")); }
    QStringList argumentsOf(qint64 processId) const
    {
        const QString path = m_host.root() + QString("/args-%1.txt").arg(processId);
        return QString::fromUtf8(readFile(path)).split('\n', Qt::SkipEmptyParts);
    }

    bool writeProgram(const QString& relativePath, const QByteArray& script) const
    {
        const QString path = programPath(relativePath);
        return writeFile(path, script) &&
               QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeGroup);
    }

    // Starts the service and waits until it waits for its termination.
    bool start(const QStringList& arguments = {})
    {
        launch(arguments);
        return waitForOutput("Waitng for a termination...");
    }

    // The program the service takes for its client; empty for the shipped one,
    // the client executable of its application folder.
    void setClient(const QString& executable) { m_client = executable; }

    void launch(const QStringList& arguments = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ORVANE_RUNNER_PORT", QString::number(m_port));
        environment.insert("ORVANE_RUNNER_TEST_CLIENT", m_client);
        environment.insert("ORVANE_RUNNER_TEST_PROGRAMS", testPrograms);
        m_process.setProcessEnvironment(environment);
        m_output.clear();
        m_process.start(executable(), arguments);
    }

    // Runs the service with these arguments until it ends by itself; returns its exit code.
    int runToEnd(const QStringList& arguments, int timeoutMilliseconds = 30000)
    {
        launch(arguments);
        if (!m_process.waitForFinished(timeoutMilliseconds))
            return -1;
        m_output += m_process.readAll();
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

    bool waitForOutput(const QString& text, int timeoutMilliseconds = 30000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!output().contains(text)) {
            const int left = timeoutMilliseconds - int(timer.elapsed());
            if (left <= 0 || (!m_process.waitForReadyRead(left) && m_process.state() != QProcess::Running))
                return false;
            m_output += m_process.readAll();
        }
        return true;
    }

    // Asks the service to end as the service control or Ctrl+C would; returns its exit code.
    int stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return m_process.exitCode();
        // Waiting in the event loop lets the test's clients answer the close.
        QSignalSpy finished(&m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished));
        m_process.terminate();
        if (!finished.wait(30000)) {
            m_process.kill();
            m_process.waitForFinished();
            return -1;
        }
        m_output += m_process.readAll();
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

    qint64 processId() const { return m_process.processId(); }

private:
    // Ends, by their ids, whatever the service started that still runs: those
    // processes carry this test's own emulated host in their environment.
    void endStartedPrograms() const
    {
        const QByteArray marker = "WINHOST_ROOT=" + m_host.root().toUtf8();
        QDirIterator processes("/proc", {"[0-9]*"}, QDir::Dirs);
        while (processes.hasNext()) {
            const QString entry = processes.next();
            if (readFile(entry + "/environ").split('\0').contains(marker))
                ::kill(static_cast<pid_t>(QFileInfo(entry).fileName().toLongLong()), SIGKILL);
        }
    }

    TestHost m_host;
    QTemporaryDir m_folder;
    const quint16 m_port;
    QString m_client;
    QProcess m_process;
    QByteArray m_output;
};

// A client of the command channel, speaking like the VPN client does.
class Client
{
public:
    explicit Client(quint16 port, const QString& origin = QString()) : m_socket(origin)
    {
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived, &m_socket,
                         [this](const QString& message) { m_replies.append(message); });
        QSignalSpy connected(&m_socket, &QWebSocket::connected);
        QSignalSpy disconnected(&m_socket, &QWebSocket::disconnected);
        m_socket.open(QUrl(QString("ws://127.0.0.1:%1").arg(port)));
        for (int i = 0; i < 100 && connected.isEmpty() && disconnected.isEmpty(); ++i)
            connected.wait(100);
    }

    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    QWebSocket& socket() { return m_socket; }

    void send(const QString& text) { m_socket.sendTextMessage(text); }
    void sendBinary(const QByteArray& data) { m_socket.sendBinaryMessage(data); }

    // The next reply with its trailing zero byte checked and removed; an empty
    // text when none came in time or the zero byte was missing.
    QString nextReply(int timeoutMilliseconds = 10000)
    {
        if (m_replies.isEmpty()) {
            QSignalSpy received(&m_socket, &QWebSocket::textMessageReceived);
            if (m_replies.isEmpty() && !received.wait(timeoutMilliseconds))
                return QString();
        }
        const QString raw = m_replies.takeFirst();
        if (!raw.endsWith(QChar(0)) || raw.count(QChar(0)) != 1)
            return QStringLiteral("<reply without exactly one trailing zero byte: %1>").arg(raw);
        return raw.chopped(1);
    }

    // Waits for the reply that starts with prefix, skipping others; empty when none came.
    QString replyStartingWith(const QString& prefix, int timeoutMilliseconds = 10000)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            const int left = timeoutMilliseconds - int(timer.elapsed());
            if (left <= 0)
                return QString();
            const QString reply = nextReply(left);
            if (reply.isEmpty() || reply.startsWith(prefix))
                return reply;
        }
    }

    // The next reply that is not a finished line: the answer to a request.
    QString nextAnswer(int timeoutMilliseconds = 10000)
    {
        QString reply;
        do
            reply = nextReply(timeoutMilliseconds);
        while (reply.startsWith("finished:"));
        return reply;
    }

    // Waits for the finished line of this process, skipping others.
    QString finishedLineOf(qint64 processId, int timeoutMilliseconds = 10000)
    {
        return replyStartingWith(QString("finished:%1,").arg(processId), timeoutMilliseconds);
    }

    bool hasPendingReply() const { return !m_replies.isEmpty(); }

private:
    QWebSocket m_socket;
    QStringList m_replies;
};

// The parts of a started or finished line: kind, process id, code, name.
struct Reply
{
    QString kind;
    qint64 processId = 0;
    QString code;
    QString name;

    static Reply parse(const QString& line)
    {
        Reply reply;
        const int colon = line.indexOf(':');
        reply.kind = line.left(colon);
        const QStringList parts = line.mid(colon + 1).split(',');
        if (parts.size() >= 3) {
            reply.processId = parts[0].toLongLong();
            reply.code = parts[1];
            reply.name = parts.mid(2).join(',');
        }
        return reply;
    }
};

// The error message of an error line ("error:<seconds>,<message>"), or a note
// that the line is not one.
inline QString errorMessage(const QString& line)
{
    static const QRegularExpression form("^error:(\\d+),(.*)$",
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = form.match(line);
    return match.hasMatch() ? match.captured(2) : QStringLiteral("<not an error line: %1>").arg(line);
}

inline QString quoted(const QString& text)
{
    return '"' + text + '"';
}

// The openvpn arguments as the client sends them, with its configuration and
// the shared openvpn log.
inline QStringList openVpnArguments(const QString& config, const QString& logFile)
{
    return {"--config",
            config,
            "--management",
            "127.0.0.1",
            "61973",
            "--management-query-passwords",
            "--management-client",
            "--log-append",
            logFile};
}

} // namespace RunnerTest
