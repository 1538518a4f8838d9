// Measures the runner service's command channel: the round trip from sending a
// start request to receiving its started line, first on one connection, then on
// many connections at once, each sending its starts one after another. Confirms
// that every connection receives every finished line.
//
// The service runs from a temporary application folder in a temporary emulated
// host, with a program that ends at once.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

QTextStream out(stdout);

bool writeProgram(const QString& path, const QByteArray& script)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(script) == script.size() &&
           file.setPermissions(file.permissions() | QFile::ExeOwner);
}

// One connection that sends its starts one after another and counts the
// finished lines it receives.
class BenchClient
{
public:
    BenchClient(int number, int starts, const QString& program)
        : m_number(number), m_starts(starts), m_program(program)
    {
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived, &m_socket,
                         [this](const QString& message) { onReply(message); });
        QObject::connect(&m_socket, &QWebSocket::connected, &m_socket, [this] { m_connected = true; });
    }

    void open(quint16 port) { m_socket.open(QUrl(QString("ws://127.0.0.1:%1").arg(port))); }
    bool isConnected() const { return m_connected; }
    void begin() { sendNext(); }
    bool isDone() const { return m_sent == m_starts && !m_awaitingStarted; }
    int finishedLines() const { return m_finished; }
    const QSet<QString>& startedIds() const { return m_startedIds; }
    const QSet<QString>& finishedIds() const { return m_finishedIds; }
    QAbstractSocket::SocketState state() const { return m_socket.state(); }
    int errors() const { return m_errors; }
    const std::vector<double>& roundTrips() const { return m_roundTrips; }

private:
    void sendNext()
    {
        if (m_sent == m_starts)
            return;
        // Distinct words, so that no start is a duplicate of one still running.
        const QString request = QString("start: \"%1\" %2 %3").arg(m_program).arg(m_number).arg(m_sent);
        ++m_sent;
        m_awaitingStarted = true;
        m_timer.start();
        m_socket.sendTextMessage(request);
    }

    void onReply(const QString& message)
    {
        const QString processId = message.section(':', 1).section(',', 0, 0);
        if (message.startsWith("finished:")) {
            ++m_finished;
            m_finishedIds.insert(processId);
        } else if (m_awaitingStarted) {
            if (message.startsWith("started:")) {
                m_roundTrips.push_back(m_timer.nsecsElapsed() / 1e6);
                m_startedIds.insert(processId);
            } else {
                ++m_errors;
            }
            m_awaitingStarted = false;
            sendNext();
        }
    }

    const int m_number;
    const int m_starts;
    const QString m_program;
    QWebSocket m_socket;
    QElapsedTimer m_timer;
    bool m_connected = false;
    bool m_awaitingStarted = false;
    int m_sent = 0;
    int m_finished = 0;
    int m_errors = 0;
    std::vector<double> m_roundTrips;
    QSet<QString> m_startedIds;
    QSet<QString> m_finishedIds;
};

// Sleeps in the event loop until an event comes; the timer wakes it to check
// the time. (processEvents with a maximum time would spin, and the spinning
// client would take a core from the service it measures.)
bool waitUntil(const std::function<bool()>& condition, int timeoutMilliseconds)
{
    QElapsedTimer timer;
    timer.start();
    QTimer wakeUp;
    wakeUp.start(50);
    while (!condition()) {
        if (timer.elapsed() > timeoutMilliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Which connections lack which finished lines, and whether they are still open.
void reportMissingLines(const std::vector<std::unique_ptr<BenchClient>>& clients)
{
    QSet<QString> started;
    for (auto& client : clients)
        started.unite(client->startedIds());
    for (std::size_t i = 0; i < clients.size(); ++i) {
        const QSet<QString> missing = started - clients[i]->finishedIds();
        if (missing.isEmpty() && clients[i]->finishedLines() == started.size())
            continue;
        out << "connection " << i << " (socket state " << clients[i]->state()
            << "): " << clients[i]->finishedLines() << " finished lines, missing "
            << QStringList(missing.values()).join(",") << "\n";
    }
}

struct Result
{
    double median = 0;
    double worst = 0;
    int samples = 0;
    int errors = 0;
    bool allFinishedLines = false;
    int fewestFinishedLines = 0;
    qint64 elapsedMilliseconds = 0;
};

Result run(quint16 port, int connections, int starts, const QString& program)
{
    std::vector<std::unique_ptr<BenchClient>> clients;
    for (int i = 0; i < connections; ++i) {
        clients.push_back(std::make_unique<BenchClient>(i, starts, program));
        clients.back()->open(port);
    }
    Result result;
    if (!waitUntil(
            [&] {
                return std::all_of(clients.begin(), clients.end(), [](auto& c) { return c->isConnected(); });
            },
            30000))
        return result;

    QElapsedTimer timer;
    timer.start();
    for (auto& client : clients)
        client->begin();
    // Every started process ends, and each end is announced on every connection.
    result.allFinishedLines = waitUntil(
        [&] {
            int started = 0;
            for (auto& client : clients) {
                if (!client->isDone())
                    return false;
                started += int(client->roundTrips().size());
            }
            return std::all_of(clients.begin(), clients.end(),
                               [started](auto& c) { return c->finishedLines() == started; });
        },
        120000);
    result.elapsedMilliseconds = timer.elapsed();
    if (!result.allFinishedLines)
        reportMissingLines(clients);

    std::vector<double> all;
    result.fewestFinishedLines = clients.empty() ? 0 : clients.front()->finishedLines();
    for (auto& client : clients) {
        result.fewestFinishedLines = std::min(result.fewestFinishedLines, client->finishedLines());
        all.insert(all.end(), client->roundTrips().begin(), client->roundTrips().end());
        result.errors += client->errors();
    }
    std::sort(all.begin(), all.end());
    result.samples = int(all.size());
    if (!all.empty()) {
        result.median = all[all.size() / 2];
        result.worst = all.back();
    }
    return result;
}

void report(const QString& title, const Result& result, int expected)
{
    out << title << ": " << result.samples << "/" << expected << " started, median "
        << QString::number(result.median, 'f', 2) << " ms, worst " << QString::number(result.worst, 'f', 2)
        << " ms, errors " << result.errors << ", every finished line on every connection: "
        << (result.allFinishedLines ? QString("yes")
                                    : QString("NO, %1 on the poorest").arg(result.fewestFinishedLines))
        << " (" << result.elapsedMilliseconds << " ms in all)\n";
    out.flush();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const int connections = arguments.value(1, "50").toInt();
    const int starts = arguments.value(2, "20").toInt();

    QTemporaryDir host;
    QTemporaryDir folder;
    qputenv("WINHOST_ROOT", host.path().toUtf8());
    qputenv("WINDIR", (host.path() + "/Windows").toUtf8());
    qputenv("PROGRAMDATA", (host.path() + "/ProgramData").toUtf8());

    const QString service = folder.path() + "/runner-service.exe";
    const QString program = folder.path() + "/quick.exe";
    // The tests' build of the service: it serves this program as its client and
    // starts quick.exe without the argument checks of the client's programs.
    if (!QFile::copy(QStringLiteral(ORVANE_RUNNER_TEST_SERVICE), service) ||
        !writeProgram(program, "#!/bin/sh\nexit 0\n") ||
        !writeProgram(folder.path() + "/killswitch.exe", "#!/bin/sh\nexit 0\n") ||
        !writeProgram(folder.path() + "/dns.exe", "#!/bin/sh\nexit 0\n")) {
        out << "cannot prepare the application folder\n";
        return 1;
    }

    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ORVANE_RUNNER_PORT", QString::number(port));
    environment.insert("ORVANE_RUNNER_TEST_CLIENT", QCoreApplication::applicationFilePath());
    environment.insert("ORVANE_RUNNER_TEST_PROGRAMS", "quick.exe");
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(service, QStringList());
    const QString log = host.path() + "/ProgramData/Orvane VPN/runner-service.log";
    if (!waitUntil(
            [&] {
                QFile file(log);
                return file.open(QIODevice::ReadOnly) &&
                       file.readAll().contains("Waitng for a termination...");
            },
            30000)) {
        out << "the service did not start\n";
        return 1;
    }

    const Result single = run(port, 1, 200, program);
    report("1 connection, 200 starts in sequence", single, 200);
    const Result many = run(port, connections, starts, program);
    report(QString("%1 connections, %2 starts each").arg(connections).arg(starts), many,
           connections * starts);
    // Where lines went missing, the service's errors tell why.
    if (!single.allFinishedLines || !many.allFinishedLines) {
        QFile file(log);
        file.open(QIODevice::ReadOnly);
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.contains("\tE\t"))
                out << "service: " << line << "\n";
        }
    }

    process.terminate();
    process.waitForFinished(30000);
    return 0;
}
