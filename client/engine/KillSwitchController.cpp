/*
 * Drives the kill switch tool through one service process. activate, disable and the status query
 * each start a tool run, and every run appends a flag to m_statusRuns. The finished and failed
 * handlers take the oldest flag to tell a status answer from an enable or disable result.
 * m_enabled records what this controller last asked for, while StatusSettings holds the persisted
 * flag; checkStatus and disableIfEnabled clear that flag before lifting the block.
 */
#include "KillSwitchController.h"

#include "SerialServiceProcess.h"
#include "StatusSettings.h"
#include "Utils.h"

#include <QCoreApplication>
#include <QDebug>

KillSwitchController::KillSwitchController(StatusSettings* statusSettings, QObject* parent)
    : QObject(parent),
      m_process(new SerialServiceProcess(QStringLiteral("killswitch"), ToolRunTimeoutMs, this)),
      m_statusSettings(statusSettings)
{
    setObjectName(QStringLiteral("KillSwitchController"));
    connect(m_process, &ServiceProcess::started, this, &KillSwitchController::onKillSwitchProcessStarted);
    connect(m_process, &ServiceProcess::finished, this, &KillSwitchController::onKillSwitchProcessFinished);
    connect(m_process, &ServiceProcess::failed, this, &KillSwitchController::onKillSwitchProcessFailed);
}

QString KillSwitchController::toolPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/killswitch.exe");
}

void KillSwitchController::activate(const QString& vpnInternalIp, const QString& vpnPublicIp,
                                    bool allowLocalDevices, const QList<Ipv4Range>& excludedRanges)
{
    logInfo(QStringLiteral(
                "Activate protection, VPN internal IP '%1', VPN public IP: '%2', allow local devices: '%3'")
                .arg(vpnInternalIp, vpnPublicIp, Utils::boolText(allowLocalDevices)));
    // The tool always gets four arguments; without local access the last is empty.
    // The ranges kept outside the tunnel follow as a fifth, joined by commas.
    QStringList arguments = {QStringLiteral("enable"), QStringLiteral("all"), vpnPublicIp,
                             allowLocalDevices ? QStringLiteral("local") : QString()};
    QStringList ranges;
    for (const Ipv4Range& range : excludedRanges)
        ranges << range.toString();
    // With no ranges, the fifth argument is left off rather than passed empty.
    if (!ranges.isEmpty()) {
        logInfo(QStringLiteral("Outside the block: %1").arg(ranges.join(QStringLiteral(", "))));
        arguments << ranges.join(QLatin1Char(','));
    }
    runTool(arguments);
    // Set as soon as the run is started, not when it succeeds; the result arrives later with
    // killSwitchFinished.
    m_enabled = true;
}

void KillSwitchController::disable()
{
    logInfo(QStringLiteral("Disable protection"));
    // Cleared before the run, so isEnabled reports false at once.
    m_enabled = false;
    runTool({QStringLiteral("disable"), QStringLiteral("all")});
}

void KillSwitchController::disableIfEnabled()
{
    // Does nothing unless this controller asked for a block; the persisted flag is cleared before
    // the tool runs.
    if (!m_enabled)
        return;
    m_statusSettings->setKillswitchActivated(false);
    disable();
}

void KillSwitchController::checkStatus()
{
    // The persisted flag is still set here only if an earlier run left it set, so it is cleared
    // and the block lifted.
    if (!m_statusSettings->killswitchActivated())
        return;
    qWarning().noquote() << objectName() + QStringLiteral(": Detected wrong killswitch status");
    m_statusSettings->setKillswitchActivated(false);
    disable();
}

void KillSwitchController::forgetBlock()
{
    // Only the local record changes: no tool runs and the persisted flag is left as it is.
    if (!m_enabled)
        return;
    logInfo(QStringLiteral("The block was lifted from outside"));
    m_enabled = false;
    emit stateChanged(false);
}

bool KillSwitchController::isSettled() const
{
    return m_process->isIdle();
}

void KillSwitchController::checkBlockInForce()
{
    // Queued as a status run before the start, so that the handler taking it emits
    // blockStateChecked.
    m_statusRuns.append(true);
    m_process->startProgram({toolPath(), QStringLiteral("status"), QStringLiteral("all")});
}

bool KillSwitchController::takeStatusRun()
{
    // An empty queue counts as not a status run, so an unmatched end reports through
    // killSwitchFinished.
    return !m_statusRuns.isEmpty() && m_statusRuns.takeFirst();
}

void KillSwitchController::onKillSwitchProcessFinished(int exitCode)
{
    if (takeStatusRun()) {
        // Exit 0 means in force, and NotInForceExitCode means known not in force. Exit 3 gives
        // (false, true), while exit 1 gives (false, false): unknown.
        emit blockStateChecked(exitCode == 0, exitCode == 0 || exitCode == NotInForceExitCode);
        return;
    }
    emit killSwitchFinished(exitCode == 0);
}

void KillSwitchController::onKillSwitchProcessStarted() {}

void KillSwitchController::onKillSwitchProcessFailed(QString reason)
{
    qCritical().noquote() << objectName() + QStringLiteral(": The kill switch tool did not run: ") + reason;
    // A failed run still takes its flag, so the queue stays aligned with the runs after it.
    if (takeStatusRun()) {
        emit blockStateChecked(false, false);
        return;
    }
    emit killSwitchFinished(false);
}

void KillSwitchController::runTool(const QStringList& arguments)
{
    // Queued as an enable or disable run.
    m_statusRuns.append(false);
    m_process->startProgram(QStringList{toolPath()} + arguments);
}

void KillSwitchController::logInfo(const QString& text) const
{
    qInfo().noquote() << objectName() + QStringLiteral(": ") + text;
}
