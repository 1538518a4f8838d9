// Times ping batches of 200 loopback addresses, half of which never answer,
// inside a private network namespace (root). A batch should end about one
// time-out (1000 ms) after it starts, however many addresses it holds.
// Usage: bench_ping [--datagram]   (default: the raw ICMP socket fallback)

#include "MultiPing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>

#include <algorithm>
#include <sched.h>
#include <unistd.h>
#include <vector>

namespace {

const int runs = 5;

bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitCode() == 0;
}

bool writeSetting(const QString& path, const QByteArray& value)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(value) == value.size();
}

// Loopback up; echo requests to 127.0.1.0/24 dropped on arrival (the sender sees
// them leave), the rest answered by the kernel.
bool setUpNetwork(bool datagram)
{
    return run("ip", {"link", "set", "lo", "up"}) && run("nft", {"add", "table", "ip", "bench"}) &&
           run("nft", {"add", "chain", "ip", "bench", "in", "{ type filter hook input priority 0; }"}) &&
           run("nft", {"add", "rule", "ip", "bench", "in", "ip", "daddr", "127.0.1.0/24", "icmp", "type",
                       "echo-request", "drop"}) &&
           writeSetting("/proc/sys/net/ipv4/ping_group_range", datagram ? "0 2147483647" : "1 0");
}

QStringList batchAddresses()
{
    QStringList addresses;
    for (int i = 1; i <= 100; ++i) {
        addresses.append(QStringLiteral("127.0.1.%1").arg(i));
        addresses.append(QStringLiteral("127.0.2.%1").arg(i));
    }
    return addresses;
}

} // namespace

int main(int argc, char* argv[])
{
    if (::geteuid() != 0 || ::unshare(CLONE_NEWNET) != 0) {
        QTextStream(stderr) << "bench_ping needs root for a private network namespace\n";
        return 2;
    }
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const bool datagram = app.arguments().contains(QStringLiteral("--datagram"));
    if (!setUpNetwork(datagram)) {
        QTextStream(stderr) << "cannot set up the private loopback\n";
        return 2;
    }

    const QStringList addresses = batchAddresses();
    std::vector<qint64> times;
    int failures = 0;
    for (int i = 0; i < runs; ++i) {
        MultiPing ping;
        QElapsedTimer timer;
        QObject::connect(&ping, &MultiPing::lastRequestFinished, &app, [&](const QStringList& log) {
            times.push_back(timer.elapsed());
            failures = int(log.filter(QStringLiteral(":100000")).size());
            app.quit();
        });
        timer.start();
        ping.sendRequest(addresses);
        app.exec();
    }
    std::sort(times.begin(), times.end());
    out << "socket:              " << (datagram ? "datagram" : "raw") << "\n";
    out << "batch of " << addresses.size() << ", unanswered: " << failures << "\n";
    out << "median batch time:   " << times[times.size() / 2] << " ms\n";
    out << "slowest batch time:  " << times.back() << " ms (goal: within 1200 ms)\n";
    return failures == 100 ? 0 : 1;
}
