// Measures the runner service's command channel: the round trip from sending a
// start request to receiving its started line, first on one connection, then on
// many connections at once, each sending its starts one after another. Confirms
// that every connection receives every finished line.
//
// The service runs from a temporary application folder in a temporary emulated
// host, and starts a program that ends at once, in two forms:
//  - a static compiled program, whose start costs little: the service's share;
//  - a shell script, whose start (the kernel's and the shell's dynamic loading)
//    costs several times more on a small machine. With every connection waiting
//    on a start, those programs take most of the processor from the service.

#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/Net/NetException.h>
#include <Poco/Net/WebSocket.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {

QTextStream out(stdout);

bool writeProgram(const QString& path, const QByteArray& script)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(script) == script.size() &&
           file.setPermissions(file.permissions() | QFile::ExeOwner);
}

// One connection, on a thread of its own, that sends its starts one after
// another and counts the finished lines it receives. (A single thread reading
// every connection through Qt's WebSocket lost frames now and then under load,
// and made the bench its own bottleneck.)
class BenchClient
{
public:
    BenchClient(int number, int starts, const std::string& program)
        : m_number(number), m_starts(starts), m_program(program)
    {
    }

    bool open(quint16 port)
    {
        try {
            Poco::Net::HTTPClientSession session("127.0.0.1", port);
            Poco::Net::HTTPRequest request(Poco::Net::HTTPRequest::HTTP_GET, "/",
                                           Poco::Net::HTTPMessage::HTTP_1_1);
            Poco::Net::HTTPResponse response;
            m_socket = std::make_unique<Poco::Net::WebSocket>(session, request, response);
            m_socket->setNoDelay(true);
            m_socket->setReceiveTimeout(Poco::Timespan(0, 200000));
            return true;
        } catch (const Poco::Exception&) {
            return false;
        }
    }

    // Sends the starts, then reads until every start of every connection has its
    // finished line here (finishedWanted, once known), or until the deadline.
    void run(const std::atomic<int>& finishedWanted, std::chrono::steady_clock::time_point deadline)
    {
        try {
            for (int sent = 0; sent < m_starts; ++sent) {
                const std::string request =
                    "start: \"" + m_program + "\" " + std::to_string(m_number) + " " + std::to_string(sent);
                const auto begun = std::chrono::steady_clock::now();
                m_socket->sendFrame(request.data(), int(request.size()), Poco::Net::WebSocket::FRAME_TEXT);
                std::string reply;
                do
                    readLine(&reply, deadline);
                while (reply.empty() || reply.rfind("finished:", 0) == 0);
                if (reply.rfind("started:", 0) == 0)
                    m_roundTrips.push_back(
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun)
                            .count());
                else
                    ++m_errors;
            }
            m_done = true;
            std::string line;
            while (finishedWanted < 0 || m_finished < finishedWanted) {
                if (!readLine(&line, deadline) && std::chrono::steady_clock::now() > deadline)
                    break;
            }
        } catch (const Poco::Exception&) {
            ++m_errors;
            m_done = true;
        }
    }

    bool isDone() const { return m_done; }
    int finishedLines() const { return m_finished; }
    int errors() const { return m_errors; }
    const std::vector<double>& roundTrips() const { return m_roundTrips; }

private:
    // The next line; finished lines are counted on the way. False when none came
    // within the receive timeout.
    bool readLine(std::string* line, std::chrono::steady_clock::time_point deadline)
    {
        char buffer[512];
        int flags = 0;
        try {
            const int length = m_socket->receiveFrame(buffer, sizeof buffer, flags);
            if (length <= 0)
                throw Poco::Exception("connection closed");
            line->assign(buffer, std::size_t(length));
        } catch (const Poco::TimeoutException&) {
            if (std::chrono::steady_clock::now() > deadline)
                throw;
            line->clear();
            return false;
        }
        if (line->rfind("finished:", 0) == 0)
            ++m_finished;
        return true;
    }

    const int m_number;
    const int m_starts;
    const std::string m_program;
    std::unique_ptr<Poco::Net::WebSocket> m_socket;
    std::atomic<bool> m_done{false};
    std::atomic<int> m_finished{0};
    int m_errors = 0;
    std::vector<double> m_roundTrips;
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
    Result result;
    std::vector<std::unique_ptr<BenchClient>> clients;
    for (int i = 0; i < connections; ++i) {
        clients.push_back(std::make_unique<BenchClient>(i, starts, program.toStdString()));
        if (!clients.back()->open(port))
            return result;
    }

    QElapsedTimer timer;
    timer.start();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // Every started process ends, and each end is announced on every connection:
    // how many lines that is, is known once every connection has sent its starts.
    std::atomic<int> finishedWanted{-1};
    std::vector<std::thread> threads;
    for (auto& client : clients)
        threads.emplace_back([&client, &finishedWanted, deadline] { client->run(finishedWanted, deadline); });
    while (!std::all_of(clients.begin(), clients.end(), [](auto& c) { return c->isDone(); }))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    int started = 0;
    for (auto& client : clients)
        started += int(client->roundTrips().size());
    finishedWanted = started;
    for (std::thread& thread : threads)
        thread.join();
    result.elapsedMilliseconds = timer.elapsed();

    std::vector<double> all;
    result.fewestFinishedLines = clients.front()->finishedLines();
    for (auto& client : clients) {
        result.fewestFinishedLines = std::min(result.fewestFinishedLines, client->finishedLines());
        all.insert(all.end(), client->roundTrips().begin(), client->roundTrips().end());
        result.errors += client->errors();
    }
    result.allFinishedLines = result.fewestFinishedLines == started;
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
    const QString compiledProgram = folder.path() + "/quick.exe";
    const QString shellProgram = folder.path() + "/quick-script.exe";
    // The tests' build of the service: it serves this program as its client and
    // starts the quick programs without the argument checks of the client's programs.
    if (!QFile::copy(QStringLiteral(ORVANE_RUNNER_TEST_SERVICE), service) ||
        !QFile::copy(QStringLiteral(ORVANE_RUNNER_BENCH_QUICK), compiledProgram) ||
        !writeProgram(shellProgram, "#!/bin/sh\nexit 0\n") ||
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
    environment.insert("ORVANE_RUNNER_TEST_PROGRAMS", "quick.exe:quick-script.exe");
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

    bool allFinishedLines = true;
    for (const auto& [title, program] : {std::pair{QString("compiled program"), compiledProgram},
                                         std::pair{QString("shell script"), shellProgram}}) {
        out << title << ":\n";
        const Result single = run(port, 1, 200, program);
        report("  1 connection, 200 starts in sequence", single, 200);
        const Result many = run(port, connections, starts, program);
        report(QString("  %1 connections, %2 starts each").arg(connections).arg(starts), many,
               connections * starts);
        allFinishedLines = allFinishedLines && single.allFinishedLines && many.allFinishedLines;
    }
    // Where lines went missing, the service's errors tell why.
    if (!allFinishedLines) {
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
