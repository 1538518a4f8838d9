#include "ClientProcess.h"

#include "TestFiles.h"
#include "host/HostSeed.h"

#include <QDirIterator>
#include <QTcpServer>
#include <QThread>

#include <csignal>

namespace {

const QString clientFileName = QStringLiteral("OrvaneVPN.exe");

int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool copyExecutable(const QString& from, const QString& to)
{
    return QFile::copy(from, to) && QFile::setPermissions(to, QFile::permissions(to) | QFile::ExeOwner);
}

} // namespace

ClientProcess::ClientProcess(const World& world)
{
    if (!XvfbDisplay::isInstalled() || (world.trayHost && !XvfbDisplay::trayHostInstalled()))
        return;
    m_display = std::make_unique<XvfbDisplay>(world.trayHost);
    m_runnerPort = freePort();
    m_runner = std::make_unique<FakeRunnerService>(m_runnerPort);
    m_host.installStandIns();
    if (world.usableAdapter)
        m_host.addAdapter(
            host::HostSeed::tapAdapter(QStringLiteral("{11111111-0000-0000-0000-000000000012}"), 12));
    m_prepared = m_display->isRunning() && (!world.trayHost || m_display->waitForTrayHost()) &&
                 m_runner->listening && prepareApplicationFolder();
}

ClientProcess::~ClientProcess()
{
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
    if (!m_display)
        return QStringLiteral("trayer is not installed");
    return m_prepared ? QString() : QStringLiteral("cannot set up the client's world");
}

// A copy of the client beside a deployment of its own, the build's translations
// and a runner service file, so that the client finds what the installer lays down.
bool ClientProcess::prepareApplicationFolder()
{
    const QString folder = m_home.path() + QStringLiteral("/app");
    const QString build = TestHost::applicationFolder();
    const QByteArray deployment = QStringLiteral("[Backend]\ndataHost=127.0.0.1\naccountHost=127.0.0.1\n"
                                                 "feedbackHost=127.0.0.1\nport=%1\n"
                                                 "internetCheckAddress=https://127.0.0.1:%1/v3/geoip\n")
                                      .arg(freePort())
                                      .toUtf8();
    return QDir().mkpath(folder) &&
           copyExecutable(build + QLatin1Char('/') + clientFileName,
                          folder + QLatin1Char('/') + clientFileName) &&
           TestFiles::writeFile(folder + QStringLiteral("/runner-service.exe"), "#!/bin/sh\n") &&
           QFile::link(build + QStringLiteral("/translations"), folder + QStringLiteral("/translations")) &&
           TestFiles::writeFile(folder + QStringLiteral("/deployment.ini"), deployment);
}

QProcessEnvironment ClientProcess::environment() const
{
    QProcessEnvironment environment = m_display->environment();
    const QString home = m_home.path();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    environment.insert(QStringLiteral("ORVANE_RUNNER_PORT"), QString::number(m_runnerPort));
    environment.remove(QStringLiteral("DESKTOP_SESSION"));
    return environment;
}

QProcess* ClientProcess::start(const QStringList& arguments)
{
    QDir().mkpath(m_home.path() + QStringLiteral("/run"));
    QFile::setPermissions(m_home.path() + QStringLiteral("/run"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    auto* process = new QProcess;
    process->setProcessEnvironment(environment());
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start(m_home.path() + QStringLiteral("/app/") + clientFileName, arguments);
    process->waitForStarted();
    m_processes.append(process);
    return process;
}

bool ClientProcess::terminate(int timeoutMs)
{
    if (m_processes.isEmpty())
        return false;
    QProcess* process = m_processes.first();
    ::kill(pid_t(process->processId()), SIGTERM);
    return QTest::qWaitFor([process] { return process->state() == QProcess::NotRunning; }, timeoutMs);
}

QString ClientProcess::settingsFile() const
{
    return m_home.path() + QStringLiteral("/config/VPN/Orvane VPN.conf");
}

QString ClientProcess::logText() const
{
    QString text;
    QDirIterator files(m_home.path() + QStringLiteral("/data"), {QStringLiteral("*.log")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        text += QString::fromUtf8(TestFiles::readFile(files.next()));
    return text;
}

bool ClientProcess::waitForLog(const QString& text, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return logText().contains(text); }, timeoutMs);
}
