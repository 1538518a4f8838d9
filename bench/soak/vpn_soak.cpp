// Soak of the VPN core in the lab: connect/disconnect cycles across OpenVPN UDP,
// OpenVPN TCP, Stealth and WireGuard, mixed with random server changes and
// SIGKILLs of the tunnel program (the one this run's service started), then a
// check that nothing leaked: no process, file descriptor, namespace, nftables
// table, configuration file or temporary file, and that the client's memory
// grew by less than 10 MB.
//
// Run: vpn_soak [cycles] [--protocol udp|tcp|stealth|wireguard] [--keep-logs FOLDER]
// --protocol keeps to one protocol; --keep-logs writes, for each failed cycle,
// the client's last lines, the service and tunnel logs and the tunnel programs
// of the moment to FOLDER/cycle-N/.

#include "EventLoopWait.h"
#include "LabCore.h"
#include "LabSession.h"
#include "ServiceController.h"
#include "VpnProcess.h"
#include "WireGuardAccountData.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTime>
#include <QVector>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

const int StepTimeoutMs = 60000;
const QString TunnelAddress = QStringLiteral("10.66.0.2");
const qint64 MemoryGrowthLimitKb = 10 * 1024;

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
    {"wireguard", NetworkProtocol::WireGuard, 0},
};

struct Options
{
    int cycles = 500;
    QVector<Protocol> protocols;
    QString logFolder;
};

// The arguments after the program's name; false, with the reason on standard
// error, when they make no sense.
bool parseOptions(const QStringList& arguments, Options* options)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--protocol") && i + 1 < arguments.size()) {
            const QString name = arguments.at(++i);
            for (const Protocol& protocol : Protocols) {
                if (name == QLatin1String(protocol.name))
                    options->protocols << protocol;
            }
            if (options->protocols.isEmpty()) {
                std::fprintf(stderr, "unknown protocol '%s'\n", qPrintable(name));
                return false;
            }
        } else if (argument == QLatin1String("--keep-logs") && i + 1 < arguments.size()) {
            options->logFolder = QFileInfo(arguments.at(++i)).absoluteFilePath();
        } else if (argument.toInt() > 0) {
            options->cycles = argument.toInt();
        } else {
            std::fprintf(stderr, "usage: vpn_soak [cycles] [--protocol NAME] [--keep-logs FOLDER]\n");
            return false;
        }
    }
    if (options->protocols.isEmpty())
        options->protocols = QVector<Protocol>(std::begin(Protocols), std::end(Protocols));
    return true;
}

// The client's last lines, kept for the logs of a failed cycle; each still goes
// where it went before.
const int RecentLineLimit = 400;
QStringList recentLines;
QtMessageHandler previousHandler = nullptr;

void keepLine(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    recentLines << QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz ")) + text;
    if (recentLines.size() > RecentLineLimit)
        recentLines.removeFirst();
    previousHandler(type, context, text);
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString readKey(const QString& name)
{
    return QString::fromLatin1(readAll(QStringLiteral(ORVANE_DEPLOYMENT_DIR "/") + name)).trimmed();
}

QString commandOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(StepTimeoutMs);
    return QString::fromUtf8(process.readAllStandardOutput());
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray lastLines(const QByteArray& text, int count)
{
    const QList<QByteArray> lines = text.split('\n');
    return lines.mid(std::max(0, lines.size() - count)).join('\n');
}

// What a failed cycle leaves to look at: the client's lines, the tails of the
// service's and the tunnel's logs, the interfaces and the tunnel programs.
void keepFailureLogs(const QString& folder, int cycle, const QString& failure)
{
    if (folder.isEmpty())
        return;
    const QString target = QStringLiteral("%1/cycle-%2").arg(folder).arg(cycle);
    QDir().mkpath(target);
    writeFile(
        target + QStringLiteral("/client.log"),
        (recentLines.join(QLatin1Char('\n')) + QLatin1Char('\n') + failure + QLatin1Char('\n')).toUtf8());
    const QDir sharedData(qEnvironmentVariable("PROGRAMDATA") + QStringLiteral("/Orvane VPN"));
    for (const QString& log : sharedData.entryList({QStringLiteral("*.log")}, QDir::Files))
        writeFile(target + QLatin1Char('/') + log, lastLines(readAll(sharedData.filePath(log)), 300));
    QByteArray state =
        commandOutput(QStringLiteral("ip"), {QStringLiteral("-o"), QStringLiteral("link")}).toUtf8();
    state +=
        commandOutput(QStringLiteral("ls"), {QStringLiteral("-la"), QStringLiteral("/var/run/wireguard")})
            .toUtf8();
    for (const QString& line :
         commandOutput(QStringLiteral("ps"), {QStringLiteral("-eo"), QStringLiteral("pid,ppid,etime,args")})
             .split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("wireguard")) || line.contains(QLatin1String("wgkeeper")))
            state += line.toUtf8() + '\n';
    }
    writeFile(target + QStringLiteral("/state.txt"), state);
    std::fprintf(stderr, "cycle %d: logs kept in %s\n", cycle, qPrintable(target));
}

qint64 residentKilobytes()
{
    for (const QByteArray& line : readAll(QStringLiteral("/proc/self/status")).split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

int descriptorCount(qint64 processId)
{
    return QDir(QStringLiteral("/proc/%1/fd").arg(processId))
        .entryList(QDir::NoDotAndDotDot | QDir::System)
        .size();
}

// The processes of this run: every program the run's service started carries
// the run's emulated host in its environment.
QMap<qint64, QString> runProcesses()
{
    const QByteArray marker = "WINHOST_ROOT=" + qgetenv("WINHOST_ROOT");
    QMap<qint64, QString> processes;
    QDirIterator entries(QStringLiteral("/proc"), {QStringLiteral("[0-9]*")}, QDir::Dirs);
    while (entries.hasNext()) {
        const QString entry = entries.next();
        if (readAll(entry + QStringLiteral("/environ")).split('\0').contains(marker))
            processes.insert(QFileInfo(entry).fileName().toLongLong(),
                             QString::fromUtf8(readAll(entry + QStringLiteral("/comm"))).trimmed());
    }
    return processes;
}

QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator entries(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (entries.hasNext())
        files << entries.next();
    files.sort();
    return files;
}

// What the client side holds while idle; compared before and after the cycles.
struct Snapshot
{
    QMap<qint64, QString> processes;
    int clientDescriptors = 0;
    int serviceDescriptors = 0;
    QString nftTables;
    QString links;
    QStringList configFiles;
    QStringList temporaryFiles;
    qint64 residentKb = 0;

    static Snapshot take(qint64 serviceId)
    {
        Snapshot snapshot;
        snapshot.processes = runProcesses();
        snapshot.clientDescriptors = descriptorCount(QCoreApplication::applicationPid());
        snapshot.serviceDescriptors = descriptorCount(serviceId);
        snapshot.nftTables =
            commandOutput(QStringLiteral("nft"), {QStringLiteral("list"), QStringLiteral("tables")});
        snapshot.links = commandOutput(QStringLiteral("ip"), {QStringLiteral("-o"), QStringLiteral("link")})
                             .replace(QRegularExpression(QStringLiteral("\\\\.*")), QString());
        snapshot.configFiles =
            filesBelow(qEnvironmentVariable("PROGRAMDATA") + QStringLiteral("/Orvane VPN/config"));
        snapshot.temporaryFiles = filesBelow(QDir::tempPath());
        snapshot.residentKb = residentKilobytes();
        return snapshot;
    }
};

QStringList leaksBetween(const Snapshot& before, const Snapshot& after)
{
    QStringList leaks;
    auto leak = [&leaks](const char* what, const QString& detail) {
        leaks << QStringLiteral("LEAK %1: %2").arg(QLatin1String(what), detail);
    };
    for (auto process = after.processes.begin(); process != after.processes.end(); ++process) {
        if (!before.processes.contains(process.key()))
            leak("process", QStringLiteral("%1 %2").arg(process.key()).arg(process.value()));
    }
    if (after.clientDescriptors > before.clientDescriptors)
        leak("client descriptors",
             QStringLiteral("%1 -> %2").arg(before.clientDescriptors).arg(after.clientDescriptors));
    if (after.serviceDescriptors > before.serviceDescriptors)
        leak("service descriptors",
             QStringLiteral("%1 -> %2").arg(before.serviceDescriptors).arg(after.serviceDescriptors));
    if (after.nftTables != before.nftTables)
        leak("nftables tables", after.nftTables.simplified());
    if (after.links != before.links)
        leak("network interfaces", after.links.simplified());
    for (const QString& file : after.configFiles) {
        if (!before.configFiles.contains(file))
            leak("configuration file", file);
    }
    for (const QString& file : after.temporaryFiles) {
        if (!before.temporaryFiles.contains(file))
            leak("temporary file", file);
    }
    if (after.residentKb - before.residentKb >= MemoryGrowthLimitKb)
        leak("memory", QStringLiteral("%1 kB -> %2 kB").arg(before.residentKb).arg(after.residentKb));
    return leaks;
}

qint64 serviceProcessId()
{
    const QMap<qint64, QString> processes = runProcesses();
    for (auto process = processes.begin(); process != processes.end(); ++process) {
        if (process.value().startsWith(QStringLiteral("runner-service")))
            return process.key();
    }
    return 0;
}

// The WireGuard tunnel service's process ("wgkeeper.exe --run", which the
// service control manager started); 0 when none runs.
qint64 tunnelServiceProcessId()
{
    const QMap<qint64, QString> processes = runProcesses();
    for (auto process = processes.begin(); process != processes.end(); ++process) {
        const QList<QByteArray> arguments =
            readAll(QStringLiteral("/proc/%1/cmdline").arg(process.key())).split('\0');
        if (arguments.value(0).endsWith("wgkeeper.exe") && arguments.contains("--run"))
            return process.key();
    }
    return 0;
}

// The tunnel program of the connection: openvpn as the service reported it, or
// the WireGuard tunnel service (the program the client asked for, "--add",
// has ended once the service runs).
qint64 tunnelProcessId(LabCore& core)
{
    const VpnClient* client = core.core().client();
    if (!client)
        return 0;
    if (client->parameters().protocol == NetworkProtocol::WireGuard)
        return tunnelServiceProcessId();
    const auto* process = client->findChild<VpnProcess*>();
    return process && process->state() == ServiceProcess::Running ? process->processId() : 0;
}

bool waitForState(LabCore& core, ConnectionState::Id state)
{
    return waitForSignalCondition(
        &core.core(), &VpnCore::connectionStateChanged,
        [&] { return core.core().connectionState() == state; }, StepTimeoutMs);
}

// Moves the connection to the server, as a pick in the server list does.
bool changeServer(LabCore& core, const QString& server)
{
    core.core().setVpnServerIp(server, QStringLiteral("Lab"));
    return waitForSignalCondition(
        &core.core(), &VpnCore::connectionStateChanged,
        [&] {
            return core.core().connectionState() == ConnectionState::Connected && core.core().client() &&
                   core.core().client()->parameters().serverAddress == server;
        },
        StepTimeoutMs);
}

// Ends the tunnel program of this run's connection with SIGKILL; the core then
// reconnects or reports the loss.
bool killTunnel(LabCore& core)
{
    const qint64 processId = tunnelProcessId(core);
    if (processId <= 0 || !runProcesses().contains(processId))
        return false;
    return ::kill(pid_t(processId), SIGKILL) == 0;
}

int runInside(const Options& options)
{
    previousHandler = qInstallMessageHandler(keepLine);
    wireGuardAccountData().address = TunnelAddress;
    wireGuardAccountData().privateKey = readKey(QStringLiteral("wireguard-client.key"));
    wireGuardAccountData().serverPublicKey = readKey(QStringLiteral("wireguard-server.pub"));
    ServiceController controller(true);
    if (!controller.isConnected() &&
        !QSignalSpy(&controller, &ServiceController::connected).wait(StepTimeoutMs)) {
        std::fprintf(stderr, "The runner service is not reachable\n");
        return 1;
    }
    const QString servers[] = {LabSession::value(QStringLiteral("server-address")),
                               LabSession::value(QStringLiteral("second-server-address"))};
    LabCore core;
    QRandomGenerator random(QRandomGenerator::global()->generate());
    const qint64 serviceId = serviceProcessId();

    // One warm-up cycle per protocol: the first connection of each loads what
    // stays for the program's life.
    for (const Protocol& protocol : options.protocols) {
        core.choose(protocol.value, protocol.port);
        if (core.connectTime() < 0 || core.disconnectTime() < 0) {
            std::fprintf(stderr, "warm-up over %s failed\n", protocol.name);
            return 1;
        }
    }
    const Snapshot before = Snapshot::take(serviceId);

    int failures = 0, serverChanges = 0, kills = 0, connected = 0;
    QElapsedTimer elapsed;
    elapsed.start();
    const int cycles = options.cycles;
    auto fail = [&](int cycle, const QString& failure) {
        std::fprintf(stderr, "cycle %d: %s\n", cycle, qPrintable(failure));
        keepFailureLogs(options.logFolder, cycle, failure);
        ++failures;
    };
    for (int cycle = 0; cycle < cycles; ++cycle) {
        const Protocol& protocol = options.protocols.at(int(random.bounded(uint(options.protocols.size()))));
        core.choose(protocol.value, protocol.port);
        const bool isConnected = core.connectTime() >= 0;
        if (isConnected)
            ++connected;
        else
            fail(cycle, QStringLiteral("no connection over %1").arg(QLatin1String(protocol.name)));
        if (isConnected && random.bounded(3) == 0) {
            ++serverChanges;
            if (!changeServer(core, servers[random.bounded(2)]))
                fail(cycle, QStringLiteral("no connection after a server change over %1")
                                .arg(QLatin1String(protocol.name)));
        }
        if (random.bounded(4) == 0 && killTunnel(core)) {
            ++kills;
            // Lost, then (with automatic reconnection) connected again, or not.
            waitForState(core, ConnectionState::Connected);
        }
        if (core.disconnectTime() < 0)
            fail(cycle, QStringLiteral("no disconnection over %1").arg(QLatin1String(protocol.name)));
        if ((cycle + 1) % 25 == 0)
            std::printf("%d cycles, %lld s, %lld kB resident\n", cycle + 1,
                        static_cast<long long>(elapsed.elapsed() / 1000),
                        static_cast<long long>(residentKilobytes()));
        std::fflush(stdout);
    }
    // What the service and its programs end asynchronously gets a moment.
    QElapsedTimer settle;
    settle.start();
    Snapshot after = Snapshot::take(serviceId);
    while (!leaksBetween(before, after).isEmpty() && settle.elapsed() < 10000) {
        waitForSignalCondition(
            &core.core(), &VpnCore::connectionStateChanged, [] { return false; }, 500);
        after = Snapshot::take(serviceId);
    }
    std::printf("cycles %d, connected %d, failures %d, server changes %d, tunnel kills %d, %lld s\n", cycles,
                connected, failures, serverChanges, kills, static_cast<long long>(elapsed.elapsed() / 1000));
    std::printf("client resident %lld kB -> %lld kB, descriptors %d -> %d; service descriptors %d -> %d\n",
                static_cast<long long>(before.residentKb), static_cast<long long>(after.residentKb),
                before.clientDescriptors, after.clientDescriptors, before.serviceDescriptors,
                after.serviceDescriptors);
    const QStringList leaks = leaksBetween(before, after);
    for (const QString& leak : leaks)
        std::printf("%s\n", qPrintable(leak));
    return failures == 0 && leaks.isEmpty() ? 0 : 1;
}

QStringList labNamespaces()
{
    return commandOutput(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("list")})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    Options options;
    if (!parseOptions(application.arguments().mid(1), &options))
        return 2;
    if (LabSession::isInside())
        return runInside(options);
    if (!labAvailable())
        return 1;
    // The run's own temporary folder: every program of the run inherits it, so
    // what they leave behind shows.
    QTemporaryDir temporary;
    qputenv("TMPDIR", temporary.path().toUtf8());
    QString labName;
    int status = 1;
    {
        LabSession lab;
        if (!lab.start() || !lab.startWireGuardServer(TunnelAddress)) {
            std::fprintf(stderr, "%s\n", qPrintable(lab.errorText()));
            return 1;
        }
        labName = lab.labValue(QStringLiteral("client-namespace"));
        QStringList arguments = {QString::number(options.cycles)};
        if (options.protocols.size() == 1)
            arguments << QStringLiteral("--protocol") << QLatin1String(options.protocols.first().name);
        if (!options.logFolder.isEmpty())
            arguments << QStringLiteral("--keep-logs") << options.logFolder;
        status = lab.runInside(arguments, 24 * 60 * 60 * 1000);
    }
    // The lab's namespaces and their nftables tables go with it.
    const QString labId = labName.section(QLatin1Char('-'), -1);
    for (const QString& name : labNamespaces()) {
        if (name.section(QLatin1Char(' '), 0, 0).endsWith(QLatin1Char('-') + labId)) {
            std::printf("LEAK namespace: %s\n", qPrintable(name));
            status = 1;
        }
    }
    return status;
}
