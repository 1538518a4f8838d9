#include "ClientProcess.h"

#include "TestFiles.h"
#include "host/HostSeed.h"

#include <QDir>
#include <QSettings>
#include <QTcpServer>
#include <QThread>

#include <csignal>

namespace {

const QString clientFileName = QStringLiteral("OrvaneVPN.exe");

int freePort()
{
    // Listening on port 0 lets the system pick an unused port. The listener closes when it leaves
    // scope, so the port is free again but has no listener.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool copyExecutable(const QString& from, const QString& to)
{
    // Adds the owner's execute bit to whatever permissions the copy ended up with. Fails if the
    // target already exists.
    return QFile::copy(from, to) && QFile::setPermissions(to, QFile::permissions(to) | QFile::ExeOwner);
}

} // namespace

ClientProcess::ClientProcess(const World& world) : m_themeEditorMode(world.themeEditorMode)
{
    // Returning here leaves m_display null and m_prepared false. unavailableReason tells these
    // cases apart.
    if (!XvfbDisplay::isInstalled() || (world.trayHost && !XvfbDisplay::trayHostInstalled()))
        return;
    m_display = std::make_unique<XvfbDisplay>(world.trayHost);
    m_runnerPort = freePort();
    m_runner = std::make_unique<FakeRunnerService>(m_runnerPort);
    m_host.installStandIns();
    if (world.usableAdapter)
        m_host.addAdapter(
            host::HostSeed::tapAdapter(QStringLiteral("{11111111-0000-0000-0000-000000000012}"), 12));
    // Short-circuits in order. Without a tray host, waitForTrayHost is never called, and the
    // application folder is laid out only when display and runner are ready.
    m_prepared = m_display->isRunning() && (!world.trayHost || m_display->waitForTrayHost()) &&
                 m_runner->listening && prepareApplicationFolder(world);
}

ClientProcess::~ClientProcess()
{
    // Each process still running is killed and awaited before it is freed, so no client outlives
    // the test.
    for (QProcess* process : qAsConst(m_processes)) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished();
        }
        delete process;
    }
}

QString ClientProcess::unavailableReason() const
{
    if (!XvfbDisplay::isInstalled())
        return QStringLiteral("Xvfb or xwininfo is not installed");
    // Xvfb is present here, so a null display means a tray host was asked for but trayer is
    // missing.
    if (!m_display)
        return QStringLiteral("trayer is not installed");
    return m_prepared ? QString() : QStringLiteral("cannot set up the client's world");
}

// A copy of the client beside a deployment of its own, the build's translations
// and a runner service file, so that the client finds what the installer lays down.
// The deployment trusts the lab's certificate authority and carries its tokens.
bool ClientProcess::prepareApplicationFolder(const World& world)
{
    const QString folder = m_home.path() + QStringLiteral("/app");
    const QString build = TestHost::applicationFolder();
    // A backendPort of 0 takes a port nothing listens on, so every backend request fails to
    // connect.
    const int port = world.backendPort > 0 ? world.backendPort : freePort();
    const QSettings lab(QStringLiteral(ORVANE_DEPLOYMENT_DIR "/deployment.ini"), QSettings::IniFormat);
    const QByteArray deployment =
        QStringLiteral("[Backend]\ndataHost=localhost\naccountHost=127.0.0.1\nfeedbackHost=localhost\n"
                       "port=%1\ncaFile=" ORVANE_DEPLOYMENT_DIR "/ca.crt\nvalidationToken=%2\n"
                       "feedbackToken=%3\ninternetCheckAddress=https://localhost:%1/v3/geoip\n"
                       "[Update]\nlistAddress=https://localhost:%1/updates/Updates.xml\n")
            .arg(QString::number(port), lab.value(QStringLiteral("Backend/validationToken")).toString(),
                 lab.value(QStringLiteral("Backend/feedbackToken")).toString())
            .toUtf8();
    // Stops at the first failing step. The runner service file is a one-line shell stub, and
    // translations is a symlink into the build. The maintenance tool is laid down only when a
    // version was given.
    return QDir().mkpath(folder) &&
           copyExecutable(build + QLatin1Char('/') + clientFileName,
                          folder + QLatin1Char('/') + clientFileName) &&
           TestFiles::writeFile(folder + QStringLiteral("/runner-service.exe"), "#!/bin/sh\n") &&
           QFile::link(build + QStringLiteral("/translations"), folder + QStringLiteral("/translations")) &&
           TestFiles::writeFile(folder + QStringLiteral("/deployment.ini"), deployment) &&
           (world.installedVersion.isEmpty() || installMaintenanceTool(folder, world.installedVersion));
}

bool ClientProcess::installMaintenanceTool(const QString& folder, const QString& version) const
{
    // A components record naming a single package at the given version, as an installed copy of
    // that version would carry.
    const QByteArray components =
        QStringLiteral("<Packages><Package><Name>com.keltra.root</Name><Title>Orvane VPN</Title>"
                       "<Version>%1</Version></Package></Packages>\n")
            .arg(version)
            .toUtf8();
    return QFile::link(TestHost::applicationFolder() + QStringLiteral("/maintenancetool.exe"),
                       folder + QStringLiteral("/maintenancetool.exe")) &&
           TestFiles::writeFile(folder + QStringLiteral("/components.xml"), components);
}

QProcessEnvironment ClientProcess::environment() const
{
    // The home's variables are laid over the display's environment, and the runner port is added
    // so the client reaches the fake runner service.
    QProcessEnvironment environment = m_home.environment(m_display->environment());
    environment.insert(QStringLiteral("ORVANE_RUNNER_PORT"), QString::number(m_runnerPort));
    if (m_themeEditorMode)
        environment.insert(QStringLiteral("VAZORUDUDE"), QStringLiteral("true"));
    return environment;
}

QProcess* ClientProcess::start(const QStringList& arguments)
{
    // The runtime folder is made anew before every start; its result is not checked here.
    m_home.prepareRuntimeFolder();
    auto* process = new QProcess;
    process->setProcessEnvironment(environment());
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start(applicationFolder() + QLatin1Char('/') + clientFileName, arguments);
    process->waitForStarted();
    // Kept whether or not waitForStarted succeeded, so latest() still returns it and the
    // destructor still frees it.
    m_processes.append(process);
    return process;
}

QProcess* ClientProcess::running() const
{
    // Searches in start order, so after a restart an older process that is still running is found
    // first.
    for (QProcess* process : m_processes) {
        if (process->state() != QProcess::NotRunning)
            return process;
    }
    return nullptr;
}

bool ClientProcess::terminate(int timeoutMs)
{
    QProcess* process = running();
    if (!process)
        return false;
    ::kill(pid_t(process->processId()), SIGTERM);
    // qWaitFor keeps the event loop turning, so the QProcess sees the exit and its state changes.
    // The result is false if the process is still running when the timeout ends.
    return QTest::qWaitFor([process] { return process->state() == QProcess::NotRunning; }, timeoutMs);
}

QString ClientProcess::maintenanceToolRecord() const
{
    // Lives under the emulated host's root, not the home.
    return m_host.root() + QStringLiteral("/maintenancetool.log");
}

bool ClientProcess::waitForLog(const QString& text, int timeoutMs) const
{
    // Every poll rereads all log files from the start.
    return QTest::qWaitFor([&] { return logText().contains(text); }, timeoutMs);
}
