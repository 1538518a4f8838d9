// Connect time of the WireGuard client and of the VPN core against the lab's
// WireGuard server, next to the same tunnel brought up by hand with wireguard-go,
// wg and ip up to its first handshake, run alternately.

#include "EventLoopWait.h"
#include "LabCore.h"
#include "LabSession.h"
#include "Median.h"
#include "ServiceController.h"
#include "TestHost.h"
#include "VpnProcess.h"
#include "WireGuardClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

// Bounds each single wait in the benchmark at one minute: a client state, a process exit, a tool
// run, a poll and the service connection.
const int StepTimeoutMs = 60000;
// The same tunnel address goes to the lab server, to the client's account data and to the
// hand-built interface, so all three paths present one peer.
const QString TunnelAddress = QStringLiteral("10.66.0.2");
// wireguard-go names its control socket after this interface.
const QString RawInterface = QStringLiteral("wg-bench");

QString deploymentFile(const QString& name)
{
    return QStringLiteral(ORVANE_DEPLOYMENT_DIR "/") + name;
}

QString readKey(const QString& name)
{
    QFile file(deploymentFile(name));
    // An unreadable file yields an empty key rather than an error; trimming removes whitespace
    // such as a trailing newline.
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).trimmed() : QString();
}

// Milliseconds from connectToServer() to Connected; -1 on failure.
qint64 clientConnectTime()
{
    WireGuardClient client;
    ConnectionParameters parameters;
    parameters.protocol = NetworkProtocol::WireGuard;
    parameters.serverAddress = LabSession::value(QStringLiteral("server-address"));
    client.setParameters(parameters);
    QElapsedTimer timer;
    timer.start();
    // True once a state change leaves the client in the given state, false when the step timeout
    // passes first.
    auto reached = [&](ConnectionState::Id state) {
        return waitForSignalCondition(
            &client, &VpnClient::connectionStateChanged, [&] { return client.state() == state; },
            StepTimeoutMs);
    };
    // If connectToServer() returns false, no wait happens and the round fails.
    const bool connected = client.connectToServer() && reached(ConnectionState::Connected);
    // The time is taken before disconnecting, so the teardown is not part of the result.
    const qint64 elapsed = timer.elapsed();
    client.disconnectFromServer();
    // The runner service runs one wgkeeper at a time: the next round waits for "--remove".
    auto* process = client.findChild<VpnProcess*>();
    // A round whose teardown does not finish counts as failed even when it connected.
    const bool ended = reached(ConnectionState::Disconnected) &&
                       waitForSignalCondition(
                           process, &ServiceProcess::finished,
                           [&] { return process->state() == ServiceProcess::NotRunning; }, StepTimeoutMs);
    return connected && ended ? elapsed : -1;
}

bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    // Success needs the tool to finish in time, to exit normally and to return code zero.
    return process.waitForFinished(StepTimeoutMs) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// Polls without an event loop, as a person's script would, but closely.
template <typename Condition> bool pollFor(Condition condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.hasExpired(StepTimeoutMs))
            return false;
        // Sleeping 2 ms between checks means a met condition is noticed at most about that late.
        QThread::msleep(2);
    }
    return true;
}

bool handshakeDone()
{
    QProcess wg;
    wg.start(QStringLiteral("wg"),
             {QStringLiteral("show"), RawInterface, QStringLiteral("latest-handshakes")});
    if (!wg.waitForFinished(StepTimeoutMs))
        return false;
    // wg prints the peer key and the Unix time of the last handshake. simplified() turns the tab
    // and newline into single spaces, so the split gives two fields, and a time of zero means no
    // handshake yet.
    const QList<QByteArray> fields = wg.readAllStandardOutput().simplified().split(' ');
    return fields.size() == 2 && fields.at(1).toLongLong() > 0;
}

// Milliseconds from starting wireguard-go to a configured interface with its
// routes and a first handshake, the point at which the tunnel service reports
// CONNECTED; -1 on failure.
qint64 rawConnectTime()
{
    const QString server = LabSession::value(QStringLiteral("server-address"));
    QElapsedTimer timer;
    // The clock starts before wireguard-go is launched, so its start-up is counted, as the
    // client's is.
    timer.start();
    QProcess wireGuard;
    wireGuard.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // -f keeps wireguard-go in the foreground, so this QProcess owns the daemon and can end it
    // below.
    wireGuard.start(QStringLiteral("wireguard-go"), {QStringLiteral("-f"), RawInterface});
    const QString socket = QStringLiteral("/var/run/wireguard/%1.sock").arg(RawInterface);
    // The socket appearing means wg can configure the interface; each later step runs only if the
    // one before it succeeded.
    bool up = pollFor([&] { return QFileInfo::exists(socket); }) &&
              run("wg", {"set", RawInterface, "private-key", deploymentFile("wireguard-client.key"), "peer",
                         readKey("wireguard-server.pub"), "endpoint", server + ":55888", "allowed-ips",
                         "0.0.0.0/0", "persistent-keepalive", "25"}) &&
              run("ip", {"address", "add", TunnelAddress + "/32", "dev", RawInterface}) &&
              run("ip", {"link", "set", "dev", RawInterface, "mtu", "1420", "up"}) &&
              run("ip", {"-4", "route", "replace", server + "/32", "dev", "lab0"}) &&
              run("ip", {"-4", "route", "add", "0.0.0.0/1", "dev", RawInterface}) &&
              run("ip", {"-4", "route", "add", "128.0.0.0/1", "dev", RawInterface}) && pollFor(handshakeDone);
    const qint64 elapsed = timer.elapsed();
    wireGuard.terminate();
    // A daemon still running after the timeout is killed.
    if (!wireGuard.waitForFinished(StepTimeoutMs)) {
        wireGuard.kill();
        wireGuard.waitForFinished();
    }
    // The host route lives on lab0, not on the tunnel interface, so it is deleted explicitly.
    run("ip", {"-4", "route", "del", server + "/32"});
    return up ? elapsed : -1;
}

int runInside(int rounds)
{
    // The account data is filled before the controller and the core are built, with the address
    // and keys that the raw tunnel also uses.
    wireGuardAccountData().address = TunnelAddress;
    wireGuardAccountData().privateKey = readKey(QStringLiteral("wireguard-client.key"));
    wireGuardAccountData().serverPublicKey = readKey(QStringLiteral("wireguard-server.pub"));
    ServiceController controller(true);
    // The controller may already be connected; if not, one connected signal is awaited within the
    // timeout.
    if (!controller.isConnected() &&
        !QSignalSpy(&controller, &ServiceController::connected).wait(StepTimeoutMs)) {
        std::fprintf(stderr, "The runner service is not reachable\n");
        return 1;
    }
    LabCore core;
    core.choose(NetworkProtocol::WireGuard, 0);
    QVector<qint64> client;
    QVector<qint64> coreTimes;
    QVector<qint64> coreDisconnect;
    QVector<qint64> raw;
    int failures = 0;
    for (int round = 0; round < rounds; ++round) {
        // The order turns with the round, so that none always meets a warmer server.
        qint64 times[3] = {-1, -1, -1};
        qint64 disconnect = -1;
        for (int step = 0; step < 3; ++step) {
            // For example, round 0 runs client, raw, core; round 1 runs raw, core, client; round 2
            // runs core, client, raw.
            const int which = (round + step) % 3;
            if (which == 0) {
                times[0] = clientConnectTime();
            } else if (which == 1) {
                times[1] = rawConnectTime();
            } else {
                times[2] = core.connectTime();
                // The core's disconnect is timed right after its connect, in the same slot of the
                // order.
                disconnect = core.disconnectTime();
            }
        }
        // Rounds are kept whole: one failed value drops all four, so every median covers the same
        // rounds.
        if (times[0] < 0 || times[1] < 0 || times[2] < 0 || disconnect < 0) {
            std::fprintf(stderr, "round %d failed (client %lld, raw %lld, core %lld, core disconnect %lld)\n",
                         round, static_cast<long long>(times[0]), static_cast<long long>(times[1]),
                         static_cast<long long>(times[2]), static_cast<long long>(disconnect));
            ++failures;
            continue;
        }
        client << times[0];
        raw << times[1];
        coreTimes << times[2];
        coreDisconnect << disconnect;
    }
    // When every round fails, no table is printed and only the exit code tells.
    if (!client.isEmpty()) {
        const double rawMedian = median(raw);
        std::printf("%-10s %10s %10s %10s %12s %12s %14s\n", "protocol", "raw ms", "client ms", "core ms",
                    "client/raw", "core/raw", "disconnect ms");
        // The ratios divide medians, not per-round values: a client median of 300 ms over a raw
        // median of 200 ms prints 1.50.
        std::printf("%-10s %10.0f %10.0f %10.0f %12.2f %12.2f %14.0f\n", "wireguard", rawMedian,
                    median(client), median(coreTimes), median(client) / rawMedian,
                    median(coreTimes) / rawMedian, median(coreDisconnect));
    }
    // Any failed round makes the exit code 1 even though the table of the other rounds is printed.
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int rounds = benchCount(argc, argv, 9);
    // Inside the lab session the measurement runs directly; outside it, the lab and its WireGuard
    // server are started first.
    if (LabSession::isInside())
        return runInside(rounds);
    if (!labAvailable())
        return 1;
    LabSession lab;
    if (!lab.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(lab.errorText()));
        return 1;
    }
    if (!lab.startWireGuardServer(TunnelAddress)) {
        std::fprintf(stderr, "%s\n", qPrintable(lab.errorText()));
        return 1;
    }
    // The inside run gets the round count as its only argument and at most an hour, 60 × 60 × 1000
    // ms.
    return lab.runInside({QString::number(rounds)}, 60 * 60 * 1000);
}
