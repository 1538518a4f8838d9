// Connect time of the WireGuard client against the lab's WireGuard server, next to
// the same tunnel brought up by hand with wireguard-go, wg and ip, run alternately.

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
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

const int StepTimeoutMs = 60000;
const QString TunnelAddress = QStringLiteral("10.66.0.2");
const QString RawInterface = QStringLiteral("wg-bench");

QString deploymentFile(const QString& name)
{
    return QStringLiteral(ORVANE_DEPLOYMENT_DIR "/") + name;
}

QString readKey(const QString& name)
{
    QFile file(deploymentFile(name));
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
    const bool connected = client.connectToServer()
                           && QTest::qWaitFor([&] { return client.state() == ConnectionState::Connected; },
                                              StepTimeoutMs);
    const qint64 elapsed = timer.elapsed();
    client.disconnectFromServer();
    // The runner service runs one wgkeeper at a time: the next round waits for "--remove".
    auto* process = client.findChild<VpnProcess*>();
    const bool ended = QTest::qWaitFor(
        [&] { return client.state() == ConnectionState::Disconnected && process->state() == ServiceProcess::NotRunning; },
        StepTimeoutMs);
    return connected && ended ? elapsed : -1;
}

bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    return process.waitForFinished(StepTimeoutMs) && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 0;
}

// Milliseconds from starting wireguard-go to a configured interface with its
// routes, the point at which the tunnel service reports CONNECTED; -1 on failure.
qint64 rawConnectTime()
{
    const QString server = LabSession::value(QStringLiteral("server-address"));
    QElapsedTimer timer;
    timer.start();
    QProcess wireGuard;
    wireGuard.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    wireGuard.start(QStringLiteral("wireguard-go"), {QStringLiteral("-f"), RawInterface});
    const QString socket = QStringLiteral("/var/run/wireguard/%1.sock").arg(RawInterface);
    bool up = QTest::qWaitFor([&] { return QFileInfo::exists(socket); }, StepTimeoutMs)
              && run("wg", {"set", RawInterface, "private-key", deploymentFile("wireguard-client.key"), "peer",
                            readKey("wireguard-server.pub"), "endpoint", server + ":55888", "allowed-ips",
                            "0.0.0.0/0"})
              && run("ip", {"address", "add", TunnelAddress + "/32", "dev", RawInterface})
              && run("ip", {"link", "set", "dev", RawInterface, "mtu", "1420", "up"})
              && run("ip", {"-4", "route", "replace", server + "/32", "dev", "lab0"})
              && run("ip", {"-4", "route", "add", "0.0.0.0/1", "dev", RawInterface})
              && run("ip", {"-4", "route", "add", "128.0.0.0/1", "dev", RawInterface});
    const qint64 elapsed = timer.elapsed();
    wireGuard.terminate();
    if (!wireGuard.waitForFinished(StepTimeoutMs)) {
        wireGuard.kill();
        wireGuard.waitForFinished();
    }
    run("ip", {"-4", "route", "del", server + "/32"});
    return up ? elapsed : -1;
}

int runInside(int rounds)
{
    wireGuardAccountData().address = TunnelAddress;
    wireGuardAccountData().privateKey = readKey(QStringLiteral("wireguard-client.key"));
    wireGuardAccountData().serverPublicKey = readKey(QStringLiteral("wireguard-server.pub"));
    ServiceController controller(true);
    if (!controller.isConnected() && !QSignalSpy(&controller, &ServiceController::connected).wait(StepTimeoutMs)) {
        std::fprintf(stderr, "The runner service is not reachable\n");
        return 1;
    }
    QVector<qint64> client;
    QVector<qint64> raw;
    int failures = 0;
    for (int round = 0; round < rounds; ++round) {
        const bool clientFirst = round % 2 == 0;
        const qint64 first = clientFirst ? clientConnectTime() : rawConnectTime();
        const qint64 second = clientFirst ? rawConnectTime() : clientConnectTime();
        const qint64 clientTime = clientFirst ? first : second;
        const qint64 rawTime = clientFirst ? second : first;
        if (clientTime < 0 || rawTime < 0) {
            std::fprintf(stderr, "round %d failed (client %lld, raw %lld)\n", round,
                         static_cast<long long>(clientTime), static_cast<long long>(rawTime));
            ++failures;
            continue;
        }
        client << clientTime;
        raw << rawTime;
    }
    if (!client.isEmpty()) {
        const double clientMedian = median(client);
        const double rawMedian = median(raw);
        std::printf("%-10s %12s %12s %8s %12s\n", "protocol", "client ms", "raw ms", "ratio", "added ms");
        std::printf("%-10s %12.0f %12.0f %8.2f %12.0f\n", "wireguard", clientMedian, rawMedian,
                    clientMedian / rawMedian, clientMedian - rawMedian);
    }
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 7;
    if (LabSession::isInside())
        return runInside(rounds);

    const QString reason = LabSession::unavailableReason();
    if (!reason.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        return 1;
    }
    LabSession lab;
    if (!lab.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(lab.errorText()));
        return 1;
    }
    if (!lab.startWireGuardServer(TunnelAddress)) {
        std::fprintf(stderr, "%s\n", qPrintable(lab.errorText()));
        return 1;
    }
    return lab.runInside({QString::number(rounds)}, 60 * 60 * 1000);
}
