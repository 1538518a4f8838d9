/*
 * Builds and tears down one lab run around the emulated Windows host. start() makes a TestHost,
 * starts the vpn-lab script and reads its "key value" lines into m_values, seeds the default
 * adapter, copies the application folder and starts the runner service inside the client
 * namespace. The order matters: the adapter needs the lab's user DNS address, and the runner needs
 * the copied folder. runInside() passes the lab values to a child copy as ORVANE_LAB_* environment
 * variables, which value() reads back there. stop() runs from the destructor and ends the
 * processes before it drops the host.
 */
#include "LabSession.h"

#include "ApplicationPaths.h"
#include "TestHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtGlobal>
#include <unistd.h>

const QString LabSession::UserName = QStringLiteral("lab user");
const QString LabSession::Password = QStringLiteral("pa\\ss\"wo'rd");
const QString LabSession::DefaultAdapterId = QStringLiteral("{6C0A1B00-0000-4000-8000-00000000E704}");

namespace {

// The timeout applies to each wait for output, not to the whole start-up: every waitForReadyRead
// gets the full 60 s again.
const int LabStartTimeoutMs = 60000;
// stopProcess may use this twice, after terminate and again after kill, so one process can take up
// to 60 s to stop.
const int StopTimeoutMs = 30000;
// runInside() sets this to "1"; isInside() only checks that it is present, not its value.
const char* const InsideMarker = "ORVANE_LAB_INSIDE";
const QString ValuePrefix = QStringLiteral("ORVANE_LAB_");
// The client namespace's resolver follows the default adapter's DNS servers.
const QString ResolverSwitch = QStringLiteral("WINHOST_RESOLVER_NETNS");
// The lab values the copy inside gets.
const QStringList InsideValues = {QStringLiteral("server-address"),   QStringLiteral("second-server-address"),
                                  QStringLiteral("dns-address"),      QStringLiteral("user-dns-address"),
                                  QStringLiteral("tunnel-name"),      QStringLiteral("whoami-name"),
                                  QStringLiteral("blocked-name"),     QStringLiteral("client-address"),
                                  QStringLiteral("lab-host-address"), QStringLiteral("custom-dns-address"),
                                  QStringLiteral("server-namespace")};

// For example, "user-dns-address" becomes "ORVANE_LAB_USER_DNS_ADDRESS".
QString environmentName(const QString& key)
{
    return ValuePrefix + key.toUpper().replace(QLatin1Char('-'), QLatin1Char('_'));
}

// The programs of the application folder that the lab runs, beside the runner
// service.
QStringList applicationFiles()
{
    // Paths are relative to the application folder and keep the same layout in the copy;
    // processorFolder() selects the per-processor subfolder of openvpn and dnscrypt-proxy.
    return {
        QStringLiteral("openvpn/%1/bin/openvpn.exe").arg(ApplicationPaths::processorFolder()),
        QStringLiteral("stunnel/bin/stunnel.exe"),
        QStringLiteral("wireguard/bin/wgkeeper.exe"),
        QStringLiteral("wireguard/bin/tunnel.dll"),
        QStringLiteral("wireguard/bin/wireguard.dll"),
        QStringLiteral("dns.exe"),
        QStringLiteral("dnscrypt-proxy/%1/bin/dnscrypt-proxy.exe").arg(ApplicationPaths::processorFolder()),
        QStringLiteral("killswitch.exe"),
        QStringLiteral("netadapt.exe"),
        QStringLiteral("nvspbind.exe"),
        QStringLiteral("deployment.ini"),
        QStringLiteral("backend-ca.crt"),
    };
}

void stopProcess(QProcess& process)
{
    // This is a no-op for a process that never started or has already ended, so stop() can call it
    // for every member.
    if (process.state() == QProcess::NotRunning)
        return;
    // On Unix terminate() sends SIGTERM; kill() follows only if the process is still alive after
    // the timeout.
    process.terminate();
    if (!process.waitForFinished(StopTimeoutMs)) {
        process.kill();
        process.waitForFinished(StopTimeoutMs);
    }
}

} // namespace

LabSession::LabSession() = default;

LabSession::~LabSession()
{
    stop();
}

QString LabSession::unavailableReason()
{
    if (::geteuid() != 0)
        return QStringLiteral("The lab needs root (network namespaces)");
    // Each tool is looked up first on PATH and then in the fixed system folders, so either place
    // counts; the first tool that is missing is the one reported.
    for (const QString& tool : {QStringLiteral("ip"), QStringLiteral("nft"), QStringLiteral("openvpn"),
                                QStringLiteral("stunnel4"), QStringLiteral("dnsmasq")}) {
        const QStringList folders = {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                     QStringLiteral("/sbin"), QStringLiteral("/bin")};
        if (QStandardPaths::findExecutable(tool).isEmpty() &&
            QStandardPaths::findExecutable(tool, folders).isEmpty())
            return QStringLiteral("The lab needs '%1' (scripts/install-deps)").arg(tool);
    }
    return QString();
}

bool LabSession::isInside()
{
    return qEnvironmentVariableIsSet(InsideMarker);
}

QString LabSession::value(const QString& key)
{
    // The value is read from this process's environment, so it is empty in the process that
    // started the lab unless set there; that side uses labValue() instead.
    return qEnvironmentVariable(qPrintable(environmentName(key)));
}

void LabSession::addAccount(const QString& name, const QString& password)
{
    // The entry is tab-separated, the same format startLab() writes for the built-in account.
    m_accounts.append(name + QLatin1Char('\t') + password);
}

void LabSession::serveClientProgram(const QString& fileName)
{
    m_servedClient = fileName;
}

bool LabSession::start()
{
    if (!m_workFolder.isValid())
        return fail(QStringLiteral("Cannot make a work folder"));
    // The TestHost is made here rather than in the constructor, so its temporary Windows folders
    // exist only between start() and stop().
    m_host = std::make_unique<TestHost>();
    if (!m_host->installStandIns())
        return fail(QStringLiteral("Cannot install the Windows stand-ins"));
    // The && chain stops at the first step that fails, and that step's fail() text is what
    // errorText() reports. Later steps rely on earlier ones: m_values comes from startLab(), and
    // clientPath() points into the folder that prepareApplicationFolder() fills.
    return startLab() && seedDefaultAdapter() && prepareApplicationFolder() && startRunnerService();
}

// The client namespace's link, as the emulated host's default adapter with the
// user's own DNS server, which the namespace's resolver starts with.
bool LabSession::seedDefaultAdapter()
{
    host::EmulatedAdapter adapter;
    adapter.guid = DefaultAdapterId;
    adapter.connectionName = QStringLiteral("Ethernet");
    adapter.description = QStringLiteral("Lab Ethernet Adapter");
    adapter.interfaceIndex = 4;
    adapter.macAddress = QStringLiteral("00-15-5D-4C-00-04");
    adapter.deviceId = QStringLiteral("pci\\ven_8086&dev_15bb");
    // The address comes from the lab's output, so this must run after startLab(); if the key was
    // never reported, the empty string is the same as passing no name server.
    if (!m_host->addAdapter(adapter, m_values.value(QStringLiteral("user-dns-address"))))
        return fail(QStringLiteral("Cannot seed the lab's default adapter"));
    return true;
}

QProcessEnvironment LabSession::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The variable holds the client namespace's name, which the lab reported in startLab().
    environment.insert(ResolverSwitch, m_values.value(QStringLiteral("client-namespace")));
    return environment;
}

bool LabSession::startLab()
{
    const QString users = m_workFolder.filePath(QStringLiteral("users"));
    QFile file(users);
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("Cannot write the lab's user list"));
    // The built-in account comes first, then the ones from addAccount(); because tab and newline
    // are the separators, a name or password containing either would split into different fields.
    for (const QString& account : QStringList{UserName + QLatin1Char('\t') + Password} + m_accounts)
        file.write((account + QLatin1Char('\n')).toUtf8());
    file.close();

    // Only standard error is forwarded; standard output stays here so the loop below can read the
    // lab's values from it.
    m_lab.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_lab.start(QStringLiteral(ORVANE_LAB_DIR "/vpn-lab"), {QStringLiteral(ORVANE_DEPLOYMENT_DIR), users});
    // Each output line is "key value" and is read until a line whose key is "ready". For example,
    // "server-address X" stores X under "server-address", and a bare "ready" has no blank (blank
    // is -1), so it is stored with an empty value and ends the loop.
    while (!m_values.contains(QStringLiteral("ready"))) {
        // Lines already buffered are parsed without waiting. A lab that exits closes its output,
        // so waitForReadyRead returns false and start-up fails instead of hanging.
        if (!m_lab.canReadLine() && !m_lab.waitForReadyRead(LabStartTimeoutMs))
            return fail(QStringLiteral("The lab did not come up"));
        while (m_lab.canReadLine()) {
            const QString line = QString::fromUtf8(m_lab.readLine()).trimmed();
            const int blank = line.indexOf(QLatin1Char(' '));
            // A key that appears again overwrites its earlier value.
            m_values.insert(line.left(blank < 0 ? line.size() : blank),
                            blank < 0 ? QString() : line.mid(blank + 1));
        }
    }
    return true;
}

bool LabSession::prepareApplicationFolder()
{
    const QString folder = m_workFolder.filePath(QStringLiteral("app"));
    for (const QString& name : applicationFiles()) {
        const QString target = folder + QLatin1Char('/') + name;
        // QFile::copy neither creates folders nor overwrites an existing file, so each target's
        // folder is made first.
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(TestHost::applicationFolder() + QLatin1Char('/') + name, target))
            return fail(
                QStringLiteral("Cannot copy '%1' of the application folder (is it built?)").arg(name));
    }
    // The tests' build of the service, which serves this program as its client.
    if (!QFile::copy(QStringLiteral(ORVANE_RUNNER_TEST_SERVICE),
                     folder + QStringLiteral("/runner-service.exe")))
        return fail(
            QStringLiteral("Cannot copy the runner service into the application folder (is it built?)"));
    // With a served client, the build's client program takes the place of this test program in the
    // copied folder.
    if (!m_servedClient.isEmpty())
        return copyClientProgram();
    // The copy keeps this program's file name, which is the name clientPath() computes when no
    // client is served.
    if (!QFile::copy(QCoreApplication::applicationFilePath(), clientPath()))
        return fail(QStringLiteral("Cannot copy this program into the application folder"));
    return true;
}

bool LabSession::copyClientProgram()
{
    const QString build = TestHost::applicationFolder() + QLatin1Char('/');
    if (!QFile::copy(build + m_servedClient, clientPath()))
        return fail(QStringLiteral("Cannot copy '%1' into the application folder (is it built?)")
                        .arg(m_servedClient));
    // On Unix QFile::link makes a symbolic link, so the translations are shared with the build
    // rather than copied.
    if (!QFile::link(build + QStringLiteral("translations"),
                     applicationFolder() + QStringLiteral("/translations")))
        return fail(QStringLiteral("Cannot link the translations into the application folder"));
    return true;
}

QString LabSession::applicationFolder() const
{
    return m_workFolder.filePath(QStringLiteral("app"));
}

QString LabSession::clientPath() const
{
    // The served client's name is used as given; otherwise the name is this program's own file
    // name, so both copy sites and the runner agree on one path.
    const QString fileName = m_servedClient.isEmpty()
                                 ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
                                 : m_servedClient;
    return applicationFolder() + QLatin1Char('/') + fileName;
}

bool LabSession::startRunnerService()
{
    m_runner.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment runnerEnvironment = environment();
    // The runner service's test build reads this variable to find the client it serves.
    runnerEnvironment.insert(QStringLiteral("ORVANE_RUNNER_TEST_CLIENT"), clientPath());
    m_runner.setProcessEnvironment(runnerEnvironment);
    // The process started here is ip, which runs the service inside the client namespace;
    // waitForStarted() only confirms that ip itself started.
    m_runner.start(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("exec"),
                                          m_values.value(QStringLiteral("client-namespace")),
                                          m_workFolder.filePath(QStringLiteral("app/runner-service.exe"))});
    if (!m_runner.waitForStarted())
        return fail(QStringLiteral("Cannot start the runner service"));
    return true;
}

int LabSession::runInside(const QStringList& arguments, int timeoutMs)
{
    // The child gets the resolver switch and the inside marker, each lab value it needs and the
    // built-in account. The account comes from this class's constants, not from the lab's output.
    QProcessEnvironment environment = this->environment();
    environment.insert(QString::fromLatin1(InsideMarker), QStringLiteral("1"));
    for (const QString& key : InsideValues)
        environment.insert(environmentName(key), m_values.value(key));
    environment.insert(environmentName(QStringLiteral("user")), UserName);
    environment.insert(environmentName(QStringLiteral("password")), Password);

    QProcess inside;
    inside.setProcessEnvironment(environment);
    inside.setProcessChannelMode(QProcess::ForwardedChannels);
    startInside(inside, clientPath(), arguments);
    // A run that exceeds the timeout is stopped and reported as -1, and so is a crash; otherwise
    // the child's own exit code is returned.
    if (!inside.waitForFinished(timeoutMs)) {
        stopProcess(inside);
        return -1;
    }
    return inside.exitStatus() == QProcess::NormalExit ? inside.exitCode() : -1;
}

// The program and its arguments follow the namespace name, so ip runs the program with exactly
// those arguments.
void LabSession::startInside(QProcess& process, const QString& program, const QStringList& arguments) const
{
    // ip netns exec runs the program in its own place: the process is the program's.
    process.start(QStringLiteral("ip"),
                  QStringList{QStringLiteral("netns"), QStringLiteral("exec"),
                              m_values.value(QStringLiteral("client-namespace")), program} +
                      arguments);
}

bool LabSession::startWireGuardServer(const QString& clientAddress)
{
    const QString serverNamespace = labValue(QStringLiteral("server-namespace"));
    if (serverNamespace.isEmpty())
        return fail(QStringLiteral("The lab names no server namespace"));
    m_wireGuardServer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_wireGuardServer.start(QStringLiteral("ip"),
                            {QStringLiteral("netns"), QStringLiteral("exec"), serverNamespace,
                             QStringLiteral(ORVANE_LAB_DIR "/wireguard-server"),
                             QStringLiteral(ORVANE_DEPLOYMENT_DIR), clientAddress});
    // The server must print a full line before the timeout, and that first line must be "ready".
    while (!m_wireGuardServer.canReadLine()) {
        if (!m_wireGuardServer.waitForReadyRead(LabStartTimeoutMs))
            return fail(QStringLiteral("The lab's WireGuard server did not start"));
    }
    // readLine() keeps the trailing newline, so the line is trimmed before it is compared.
    if (m_wireGuardServer.readLine().trimmed() != "ready")
        return fail(QStringLiteral("The lab's WireGuard server did not start"));
    return true;
}

bool LabSession::startBackend(const QString& program, const QString& address)
{
    const QString serverNamespace = labValue(QStringLiteral("server-namespace"));
    const QString clientNamespace = labValue(QStringLiteral("client-namespace"));
    if (serverNamespace.isEmpty() || clientNamespace.isEmpty())
        return fail(QStringLiteral("The lab names no namespaces"));
    m_backend.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_backend.start(
        QStringLiteral("ip"),
        {QStringLiteral("netns"), QStringLiteral("exec"), serverNamespace, program,
         QStringLiteral("--address=") + address, QStringLiteral("--port=8443"),
         QStringLiteral("--deployment=" ORVANE_DEPLOYMENT_DIR),
         QStringLiteral("--feedback-folder=") + m_workFolder.filePath(QStringLiteral("feedback"))});
    // Backend output lines are discarded until one starts with "listening on"; each wait has the
    // full start timeout.
    for (;;) {
        if (!m_backend.canReadLine() && !m_backend.waitForReadyRead(LabStartTimeoutMs))
            return fail(QStringLiteral("The lab backend did not start"));
        if (m_backend.readLine().startsWith("listening on"))
            break;
    }
    // ip netns exec lays /etc/netns/NAME/hosts over /etc/hosts; the lab removes the folder.
    QFile hosts(QStringLiteral("/etc/netns/%1/hosts").arg(clientNamespace));
    // All three backend names resolve to the backend's address inside the client namespace.
    const QByteArray names = "api.orvane.lab account.orvane.lab feedback.orvane.lab";
    // WriteOnly truncates any earlier hosts file, and write() returns -1 on error; the file is
    // closed when hosts leaves scope.
    if (!hosts.open(QIODevice::WriteOnly) ||
        hosts.write("127.0.0.1 localhost\n" + address.toLatin1() + ' ' + names + '\n') < 0)
        return fail(QStringLiteral("Cannot write the client namespace's hosts file"));
    return true;
}

void LabSession::stop()
{
    // The backend, the WireGuard server and the runner are ended before the lab script, and the
    // emulated host is released last.
    stopProcess(m_backend);
    // Each lab server ends when its input does, and removes what it made.
    if (m_wireGuardServer.state() != QProcess::NotRunning) {
        // Closing standard input is the signal for the lab process to end and clean up;
        // stopProcess is used only if it does not end in time.
        m_wireGuardServer.closeWriteChannel();
        if (!m_wireGuardServer.waitForFinished(StopTimeoutMs))
            stopProcess(m_wireGuardServer);
    }
    stopProcess(m_runner);
    if (m_lab.state() != QProcess::NotRunning) {
        m_lab.closeWriteChannel();
        if (!m_lab.waitForFinished(StopTimeoutMs))
            stopProcess(m_lab);
    }
    // Destroying the TestHost removes its temporary folder.
    m_host.reset();
}

// Callers write "return fail(...)"; only the most recent text is kept.
bool LabSession::fail(const QString& text)
{
    m_error = text;
    return false;
}
