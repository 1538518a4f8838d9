// Connect time of the OpenVPN client and of the VPN core against the lab's VPN
// servers, next to the raw programs with the same configuration, run alternately.
#include "EventLoopWait.h"
#include "LabCore.h"
#include "LabSession.h"
#include "Median.h"
#include "OpenVpnClient.h"
#include "ServiceController.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>

namespace {

// Upper bound for each wait on a state change, process output or process exit.
const int StepTimeoutMs = 60000;

// One row of the bench: the printed name, the protocol value and the port, used both for the
// client parameters and for LabCore::choose.
struct Protocol
{
    const char* name;
    NetworkProtocol::Value value;
    ushort port;
};

const Protocol Protocols[] = {
    {"udp", NetworkProtocol::OpenVpnUdp, 1194},
    {"tcp", NetworkProtocol::OpenVpnTcp, 1194},
    {"stealth", NetworkProtocol::Stealth, 443},
};

// The timed client and the config writer both take these parameters, so the raw run uses the same
// server, port and credentials.
ConnectionParameters parametersFor(const Protocol& protocol)
{
    ConnectionParameters parameters;
    parameters.protocol = protocol.value;
    parameters.serverAddress = LabSession::value(QStringLiteral("server-address"));
    parameters.port = protocol.port;
    parameters.userName = LabSession::value(QStringLiteral("user"));
    parameters.password = LabSession::value(QStringLiteral("password"));
    return parameters;
}

// Returns at once when the client is already in the state.
bool waitForState(OpenVpnClient& client, ConnectionState::Id state)
{
    return waitForSignalCondition(
        &client, &VpnClient::connectionStateChanged, [&] { return client.state() == state; }, StepTimeoutMs);
}

// Milliseconds from connectToServer() to Connected; -1 on failure.
qint64 clientConnectTime(const Protocol& protocol)
{
    // A fresh client for each sample. The time is read before disconnecting, so teardown is not
    // counted; the disconnect wait only makes sure the next step does not start while this tunnel
    // is still up.
    OpenVpnClient client;
    client.setParameters(parametersFor(protocol));
    QElapsedTimer timer;
    timer.start();
    if (!client.connectToServer() || !waitForState(client, ConnectionState::Connected))
        return -1;
    const qint64 elapsed = timer.elapsed();
    client.disconnectFromServer();
    waitForState(client, ConnectionState::Disconnected);
    return elapsed;
}

bool waitForOutput(QProcess& process, const QByteArray& text)
{
    return waitForProcessOutput(process, text, StepTimeoutMs);
}

// Asks the process to end, kills it after the timeout, then waits again so the killed process is
// reaped.
void stop(QProcess& process)
{
    process.terminate();
    if (!process.waitForFinished(StepTimeoutMs))
        process.kill();
    process.waitForFinished();
}

// The configuration the client writes, with the credentials from a file and no
// management connection, since the raw program has no client to talk to.
bool writeRawConfig(const Protocol& protocol, QTemporaryFile& config, QTemporaryFile& credentials)
{
    // This client is only used to write its configuration file; configFilePath is read only after
    // prepareConfig has succeeded.
    OpenVpnClient writer;
    writer.setParameters(parametersFor(protocol));
    if (!writer.prepareConfig() || !credentials.open() || !config.open())
        return false;
    credentials.write((LabSession::value(QStringLiteral("user")) + QLatin1Char('\n') +
                       LabSession::value(QStringLiteral("password")) + QLatin1Char('\n'))
                          .toUtf8());
    credentials.flush();
    QFile written(writer.configFilePath());
    if (!written.open(QIODevice::ReadOnly))
        return false;
    // Drops the management lines and points auth-user-pass at the credentials file written above;
    // every other line is copied unchanged.
    for (QByteArray line : written.readAll().split('\n')) {
        if (line.startsWith("management "))
            continue;
        if (line.startsWith("auth-user-pass"))
            line = "auth-user-pass " + credentials.fileName().toUtf8() + "\r";
        config.write(line + '\n');
    }
    return config.flush();
}

bool startRawStunnel(QProcess& stunnel, QTemporaryFile& config)
{
    // The stunnel template from the resources, with its host and option placeholders filled in.
    QFile resource(QStringLiteral(":/resources/config/stunnel/stunnel.conf"));
    if (!resource.open(QIODevice::ReadOnly) || !config.open())
        return false;
    QByteArray text = resource.readAll();
    text.replace("<HOSTNAME>", LabSession::value(QStringLiteral("server-address")).toUtf8());
    text.replace("<ADVANCED_OPTIONS>", "");
    config.write(text);
    config.flush();
    // Merged channels let the ready text be found whichever stream stunnel writes it to.
    stunnel.setProcessChannelMode(QProcess::MergedChannels);
    stunnel.start(QCoreApplication::applicationDirPath() + QStringLiteral("/stunnel/bin/stunnel.exe"),
                  {config.fileName()});
    // False when stunnel exits or the timeout passes before the text appears.
    return waitForOutput(stunnel, "Configuration successful");
}

// Milliseconds from the start of the programs to "Initialization Sequence
// Completed"; -1 on failure.
qint64 rawConnectTime(const Protocol& protocol)
{
    QTemporaryFile config;
    QTemporaryFile credentials;
    QTemporaryFile stunnelConfig;
    if (!writeRawConfig(protocol, config, credentials))
        return -1;
    const QString program = OpenVpnClient().executablePath();

    // The timer starts before stunnel, so the stealth raw time includes starting stunnel.
    QElapsedTimer timer;
    timer.start();
    QProcess stunnel;
    if (protocol.value == NetworkProtocol::Stealth && !startRawStunnel(stunnel, stunnelConfig))
        return -1;
    QProcess openvpn;
    openvpn.setProcessChannelMode(QProcess::MergedChannels);
    openvpn.start(program, {QStringLiteral("--config"), config.fileName()});
    // elapsed is taken before stopping the programs, so shutdown is not part of the sample.
    const bool connected = waitForOutput(openvpn, "Initialization Sequence Completed");
    const qint64 elapsed = timer.elapsed();
    stop(openvpn);
    // stunnel was only started for stealth.
    if (stunnel.state() != QProcess::NotRunning)
        stop(stunnel);
    return connected ? elapsed : -1;
}

// Samples for one protocol, one per successful round in each vector.
struct Times
{
    QVector<qint64> client;
    QVector<qint64> core;
    QVector<qint64> raw;
    QVector<qint64> coreDisconnect;
};

// One round: the three ways to connect, in an order that turns with the round, so
// that none always meets a warmer server.
bool runRound(const Protocol& protocol, LabCore& core, int round, Times* times)
{
    qint64 client = -1;
    qint64 raw = -1;
    qint64 coreConnect = -1;
    qint64 coreDisconnect = -1;
    // The order rotates with the round: round 0 runs client, raw, core; round 1 runs raw, core,
    // client; round 2 runs core, client, raw.
    for (int step = 0; step < 3; ++step) {
        switch ((round + step) % 3) {
        case 0:
            client = clientConnectTime(protocol);
            break;
        case 1:
            raw = rawConnectTime(protocol);
            break;
        default:
            coreConnect = core.connectTime();
            coreDisconnect = core.disconnectTime();
            break;
        }
    }
    // A failure in any of the four measures drops the whole round, so all vectors in Times keep
    // the same length.
    if (client < 0 || raw < 0 || coreConnect < 0 || coreDisconnect < 0) {
        std::fprintf(stderr, "%s: round %d failed (client %lld, core %lld, raw %lld, core disconnect %lld)\n",
                     protocol.name, round, static_cast<long long>(client),
                     static_cast<long long>(coreConnect), static_cast<long long>(raw),
                     static_cast<long long>(coreDisconnect));
        return false;
    }
    times->client << client;
    times->core << coreConnect;
    times->raw << raw;
    times->coreDisconnect << coreDisconnect;
    return true;
}

int runInside(int rounds)
{
    ServiceController controller(true);
    // Nothing is timed until the controller reports connected within the step timeout.
    if (!QSignalSpy(&controller, &ServiceController::connected).wait(StepTimeoutMs)) {
        std::fprintf(stderr, "The runner service is not reachable\n");
        return 1;
    }
    LabCore core;
    std::printf("%-8s %10s %10s %10s %12s %12s %14s\n", "protocol", "raw ms", "client ms", "core ms",
                "client/raw", "core/raw", "disconnect ms");
    int failures = 0;
    for (const Protocol& protocol : Protocols) {
        // The same LabCore serves every protocol; only its settings change before each protocol's
        // rounds.
        core.choose(protocol.value, protocol.port);
        Times times;
        for (int round = 0; round < rounds; ++round) {
            if (!runRound(protocol, core, round, &times))
                ++failures;
        }
        // An empty raw list means every round of this protocol failed; those failures are already
        // counted, so no row is printed.
        if (times.raw.isEmpty())
            continue;
        const double rawMedian = median(times.raw);
        std::printf("%-8s %10.0f %10.0f %10.0f %12.2f %12.2f %14.0f\n", protocol.name, rawMedian,
                    median(times.client), median(times.core), median(times.client) / rawMedian,
                    median(times.core) / rawMedian, median(times.coreDisconnect));
        // Flushes so each row shows up as soon as its protocol is done.
        std::fflush(stdout);
    }
    // Exits 1 if any round failed, even when rows were printed.
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // Rounds come from the first argument, at least 1, with 9 when it is missing.
    const int rounds = benchCount(argc, argv, 9);
    // Inside the lab the rounds are measured; outside, the lab is started and given the round
    // count, with a limit of 60*60*1000 ms (one hour).
    if (LabSession::isInside())
        return runInside(rounds);
    if (!labAvailable())
        return 1;
    LabSession lab;
    if (!lab.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(lab.errorText()));
        return 1;
    }
    return lab.runInside({QString::number(rounds)}, 60 * 60 * 1000);
}
