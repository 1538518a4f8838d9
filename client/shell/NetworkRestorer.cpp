/*
 * Runs the network restore as a queue of stage lambdas. Each stage ends by calling next exactly
 * once, either at once or from a tool or timer callback, and next starts the following stage;
 * finish comes last. Tools run one at a time through a ServiceProcess. A run ends on the service's
 * matching Finished line, on the process's error or failed signal, or on the 60 s timer, and
 * endToolRun lets only the first of these through. Each stage adds its outcomes to m_report, which
 * decides the finished signal and whether the status flags get cleared.
 */
#include "NetworkRestorer.h"

#include "KillSwitchController.h"
#include "NetworkInspection.h"
#include "ServiceController.h"
#include "ServiceProcess.h"
#include "ServiceReply.h"
#include "StatusSettings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>

// Takes ownership of the inspection. Every stage calls it without a null check, so it must be
// non-null.
NetworkRestorer::NetworkRestorer(std::unique_ptr<NetworkInspection> inspection, QObject* parent)
    : QObject(parent), m_inspection(std::move(inspection))
{
    setObjectName(QStringLiteral("NetworkRestorer"));
    // A single shot, so each tool run gets one 60000 ms deadline; runTool starts the timer and
    // endToolRun stops it.
    m_toolTimer.setSingleShot(true);
    m_toolTimer.setInterval(ToolRunTimeoutMs);
    // Exit code -1 marks a run that produced no code; the error text is what the stage reports as
    // its failure.
    connect(&m_toolTimer, &QTimer::timeout, this,
            [this] { endToolRun(-1, tr("the background service did not answer")); });
}

NetworkRestorer::~NetworkRestorer() = default;

bool NetworkRestorer::start()
{
    // A refusal leaves the state untouched: m_running stays false and the previous report stays
    // readable.
    const QString reason = refusal();
    if (!reason.isEmpty()) {
        qWarning().noquote() << objectName() + QStringLiteral(": Not restoring: ") + reason;
        emit refused(reason);
        return false;
    }
    qInfo().noquote() << objectName() + QStringLiteral(": Restoring the network");
    // The report is cleared and the stages rebuilt on every start, so results from an earlier run
    // never mix into this one.
    m_running = true;
    emit runningChanged();
    m_report.clear();
    // The order is fixed: openvpn first, then the tunnel, DNS, kill switch, and finish last.
    m_stages = {[this] { endOpenVpn(); }, [this] { removeTunnel(); }, [this] { restoreDns(); },
                [this] { liftKillSwitch(); }, [this] { finish(); }};
    next();
    return true;
}

QString NetworkRestorer::refusal() const
{
    // Checks run in order of cost: the running flag, then the caller's busy check, then the
    // service link, since every tool goes through that service.
    if (m_running)
        return tr("Restoring the network is already running.");
    const QString busy = m_busyCheck ? m_busyCheck() : QString();
    if (!busy.isEmpty())
        return busy;
    const ServiceController* service = ServiceController::instance();
    if (!service || !service->isConnected())
        return tr("The background service does not answer, so the network cannot be restored now.");
    return QString();
}

void NetworkRestorer::next()
{
    // The stage is removed before it is called. A stage that calls next synchronously therefore
    // runs the following stage rather than itself again, and next on an empty queue does nothing.
    if (!m_stages.isEmpty())
        m_stages.takeFirst()();
}

void NetworkRestorer::endOpenVpn()
{
    // If no openvpn runs, nothing is sent to the service.
    if (!m_inspection->openVpnRuns()) {
        m_report.add(tr("OpenVPN"), RestoreReport::Outcome::NothingToDo);
        next();
        return;
    }
    // The service ends only the openvpn processes it started, by their ids.
    ServiceController::instance()->send(QStringLiteral("start: <kill openvpn>"));
    // Polling starts at 0 ms waited because the service's kill is asynchronous.
    waitForOpenVpnEnd(0);
}

// Each poll adds 200 ms. After 25 polls, with openvpn still running at the check for 5000 ms, the
// outcome is LeftAlone rather than Failed, because it is the process the service did not start.
void NetworkRestorer::waitForOpenVpnEnd(int waitedMs)
{
    if (!m_inspection->openVpnRuns()) {
        m_report.add(tr("OpenVPN"), RestoreReport::Outcome::Changed, tr("the leftover openvpn was ended"));
        next();
    } else if (waitedMs >= ProcessEndWaitMs) {
        m_report.add(tr("OpenVPN"), RestoreReport::Outcome::LeftAlone,
                     tr("an openvpn that this program did not start still runs"));
        next();
    } else {
        // The this context drops a pending poll if the restorer is destroyed first.
        QTimer::singleShot(ProcessPollMs, this,
                           [this, waitedMs] { waitForOpenVpnEnd(waitedMs + ProcessPollMs); });
    }
}

void NetworkRestorer::removeTunnel()
{
    const QString name = tr("WireGuard tunnel");
    const QStringList configurations = m_inspection->tunnelConfigurations();
    // With no tunnel service running there is nothing to remove. Leftover files are still deleted,
    // and the outcome is Changed only if there were any.
    if (!m_inspection->tunnelServiceRuns()) {
        removeConfigurations(configurations);
        m_report.add(
            name,
            configurations.isEmpty() ? RestoreReport::Outcome::NothingToDo : RestoreReport::Outcome::Changed,
            configurations.isEmpty() ? QString() : tr("a leftover tunnel configuration was removed"));
        next();
        return;
    }
    // The service runs but no file is found; wgkeeper needs a configuration path, so this step
    // fails without running a tool.
    if (configurations.isEmpty()) {
        m_report.add(name, RestoreReport::Outcome::Failed,
                     tr("the tunnel service runs, but its configuration is gone"));
        next();
        return;
    }
    // first() is the newest file, since the inspection sorts the folder by time with the newest
    // first.
    const QStringList command{toolPath(QStringLiteral("wireguard/bin/wgkeeper.exe")),
                              QStringLiteral("--remove"), configurations.first()};
    runTool(QStringLiteral("wgkeeper"), command,
            [this, name, configurations](int exitCode, const QString& error) {
                // Success needs a clean run, exit code 0, and a fresh check showing the service
                // gone. Only then are the captured files deleted; on failure they stay.
                if (error.isEmpty() && exitCode == 0 && !m_inspection->tunnelServiceRuns()) {
                    removeConfigurations(configurations);
                    m_report.add(name, RestoreReport::Outcome::Changed,
                                 tr("the leftover tunnel was removed"));
                } else {
                    m_report.add(name, RestoreReport::Outcome::Failed,
                                 error.isEmpty() ? tr("the tunnel service ended with code %1").arg(exitCode)
                                                 : error);
                }
                next();
            });
}

// The files hold the tunnel's private key: none may stay behind.
void NetworkRestorer::removeConfigurations(const QStringList& paths) const
{
    // QFile::remove results are not checked, so a file that cannot be deleted goes unreported.
    for (const QString& path : paths)
        QFile::remove(path);
}

void NetworkRestorer::restoreDns()
{
    // Both findings are taken before the helper runs, so onDnsRestored can compare before and
    // after.
    const bool dnsFound = m_inspection->dnsSwitchedToVpn();
    const bool proxyFound = m_inspection->dnsProxyRuns();
    if (!dnsFound && !proxyFound) {
        m_report.add(tr("DNS servers"), RestoreReport::Outcome::NothingToDo);
        m_report.add(tr("DNS proxy"), RestoreReport::Outcome::NothingToDo);
        next();
        return;
    }
    // "reset" puts back the servers the helper recorded as the user's and stops the proxy.
    runTool(QStringLiteral("dns"), {toolPath(QStringLiteral("dns.exe")), QStringLiteral("reset")},
            [this, dnsFound, proxyFound](int exitCode, const QString& error) {
                onDnsRestored(dnsFound, proxyFound, exitCode, error);
            });
}

void NetworkRestorer::onDnsRestored(bool dnsFound, bool proxyFound, int exitCode, const QString& error)
{
    // An error text takes precedence over the exit code. A clean run with code 0 leaves failure
    // empty.
    const QString failure = !error.isEmpty() ? error
                            : exitCode != 0  ? tr("the DNS helper ended with code %1").arg(exitCode)
                                             : QString();
    // Something that was not found is reported as NothingToDo even when the helper failed. For
    // example, dnsFound true, proxyFound false, exit 0 and the adapters still switched give "DNS
    // servers" Failed with the still-in-place text and "DNS proxy" NothingToDo.
    const auto outcome = [&](bool found, bool stillThere, const QString& undone) {
        if (!found)
            return std::make_pair(RestoreReport::Outcome::NothingToDo, QString());
        if (!failure.isEmpty())
            return std::make_pair(RestoreReport::Outcome::Failed, failure);
        if (stillThere)
            return std::make_pair(RestoreReport::Outcome::Failed,
                                  tr("still in place after the DNS helper ran"));
        return std::make_pair(RestoreReport::Outcome::Changed, undone);
    };
    const auto dns =
        outcome(dnsFound, m_inspection->dnsSwitchedToVpn(), tr("the user's DNS servers are back"));
    const auto proxy = outcome(proxyFound, m_inspection->dnsProxyRuns(), tr("the DNS proxy was stopped"));
    m_report.add(tr("DNS servers"), dns.first, dns.second);
    m_report.add(tr("DNS proxy"), proxy.first, proxy.second);
    next();
}

void NetworkRestorer::liftKillSwitch()
{
    // Asks for the status first, so a machine with no block in force never runs disable.
    runTool(QStringLiteral("killswitch"),
            {toolPath(QStringLiteral("killswitch.exe")), QStringLiteral("status"), QStringLiteral("all")},
            [this](int exitCode, const QString& error) { onKillSwitchStatus(exitCode, error); });
}

void NetworkRestorer::onKillSwitchStatus(int exitCode, const QString& error)
{
    const QString name = tr("Kill switch");
    // Exit 3 means no block: reported as NothingToDo, and the client's kill switch is still told
    // to forget its block.
    if (error.isEmpty() && exitCode == KillSwitchNotInForce) {
        onBlockGone(RestoreReport::Outcome::NothingToDo);
        return;
    }
    // Any code other than 0 or 3, for example 1, gives "could not tell, code 1" and the disable
    // step is skipped.
    if (!error.isEmpty() || exitCode != KillSwitchInForce) {
        m_report.add(name, RestoreReport::Outcome::Failed,
                     error.isEmpty() ? tr("the kill switch tool could not tell, code %1").arg(exitCode)
                                     : error);
        next();
        return;
    }
    runTool(QStringLiteral("killswitch"),
            {toolPath(QStringLiteral("killswitch.exe")), QStringLiteral("disable"), QStringLiteral("all")},
            [this, name](int exitCode, const QString& error) {
                // Only exit code 0 from disable counts as the block lifted.
                if (error.isEmpty() && exitCode == 0) {
                    onBlockGone(RestoreReport::Outcome::Changed, tr("the traffic block was lifted"));
                    return;
                }
                m_report.add(name, RestoreReport::Outcome::Failed,
                             error.isEmpty() ? tr("the kill switch tool ended with code %1").arg(exitCode)
                                             : error);
                next();
            });
}

// The client's kill switch may still count a block it asked for as in force.
void NetworkRestorer::onBlockGone(RestoreReport::Outcome outcome, const QString& details)
{
    // Reports under the same "Kill switch" name as the failure paths. The controller is optional;
    // without one, only the report changes.
    m_report.add(tr("Kill switch"), outcome, details);
    if (m_killSwitch)
        m_killSwitch->forgetBlock();
    next();
}

void NetworkRestorer::finish()
{
    // Flags are cleared only when every step is in order, so a failed step keeps the stored state
    // that a later run or client can see.
    if (m_statusSettings && m_report.isInOrder()) {
        m_statusSettings->setKillswitchActivated(false);
        m_statusSettings->setDnsActivated(false);
    }
    for (const QString& line : m_report.text().split(QLatin1Char('\n')))
        qInfo().noquote() << objectName() + QStringLiteral(": ") + line;
    // m_running is false before finished is emitted, so a handler for finished can call start
    // again.
    m_running = false;
    emit runningChanged();
    emit finished(m_report.isInOrder());
}

void NetworkRestorer::runTool(const QString& name, const QStringList& programAndArguments,
                              const ToolDone& done)
{
    // Only one tool runs at a time: a new call replaces m_toolDone and m_tool, which the serial
    // stages make safe.
    m_toolDone = done;
    // Reset to 0 so that no Finished line matches until the started signal has supplied this run's
    // process id.
    m_toolProcessId = 0;
    m_tool = new ServiceProcess(name, this);
    connect(m_tool, &ServiceProcess::started, this, [this] { m_toolProcessId = m_tool->processId(); });
    connect(m_tool, &ServiceProcess::error, this,
            [this](int code) { endToolRun(code, tr("the program could not be started (%1)").arg(code)); });
    connect(m_tool, &ServiceProcess::failed, this, [this](const QString& reason) {
        endToolRun(-1, tr("the background service refused: %1").arg(reason));
    });
    // Connected with m_tool as context, so the link is cut once the deleteLater in endToolRun
    // destroys that object.
    connect(ServiceController::instance(), &ServiceController::processOutput, m_tool,
            [this](const QString& line) { onToolOutput(line); });
    // The timer starts before the request, so the 60 s deadline covers the service starting the
    // program as well.
    m_toolTimer.start();
    m_tool->startProgram(programAndArguments);
}

// Finished lines go to every link and name only the program: a run that a
// crashed client asked for may end now too. Only the end of this run counts.
void NetworkRestorer::onToolOutput(const QString& line)
{
    const ServiceReply reply = ServiceReply::parse(line);
    // Both name and id must match: a Finished line for the same program name from an older run
    // carries a different id.
    if (m_tool && m_toolProcessId != 0 && reply.kind == ServiceReply::Kind::Finished &&
        reply.name == m_tool->name() && reply.processId == m_toolProcessId)
        endToolRun(int(reply.code), QString());
}

void NetworkRestorer::endToolRun(int exitCode, const QString& error)
{
    // Timeout, error, failed and output can all arrive for one run; whichever comes first clears
    // m_tool, and the rest return here.
    if (!m_tool)
        return;
    m_toolTimer.stop();
    m_tool->deleteLater();
    m_tool = nullptr;
    // done is moved out before it is called, because it may call runTool, which assigns a new
    // m_toolDone.
    const ToolDone done = std::move(m_toolDone);
    m_toolDone = nullptr;
    done(exitCode, error);
}

QString NetworkRestorer::toolPath(const QString& relativePath)
{
    // Tool paths are relative to the executable's folder, for example wireguard/bin/wgkeeper.exe
    // beneath it.
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + relativePath;
}
