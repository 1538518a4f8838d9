#pragma once

#include "Ipv4Range.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class SerialServiceProcess;
class StatusSettings;

// The GUI's side of the kill switch: has the runner service run the kill switch
// tool ("killswitch.exe" in the application folder) to block or unblock the
// machine's traffic, remembers whether it asked for a block, and keeps the
// persisted kill-switch-active flag in step. The VPN core decides when.
class KillSwitchController : public QObject
{
    Q_OBJECT

public:
    static constexpr int ToolRunTimeoutMs = 10000;

    explicit KillSwitchController(StatusSettings* statusSettings, QObject* parent = nullptr);

    // Blocks all traffic but the tunnel's and that to vpnPublicIp (and the local
    // network when allowed, and the ranges split tunnelling keeps outside). The
    // caller sets the persisted flag first.
    void activate(const QString& vpnInternalIp, const QString& vpnPublicIp, bool allowLocalDevices,
                  const QList<Ipv4Range>& excludedRanges = {});
    void disable();
    void disableIfEnabled();
    // Lifts a block that an earlier GUI run left behind.
    void checkStatus();
    // The block went without this controller (restoring the network lifted it or
    // found it gone): it no longer counts as in force.
    void forgetBlock();
    bool isEnabled() const { return m_enabled; }
    // Has the tool tell whether the block is in force, without changing it; the
    // answer comes with blockStateChecked.
    void checkBlockInForce();
    // No tool run going and none waiting: the last request has taken effect.
    bool isSettled() const;

    static QString toolPath();

signals:
    // ok: the tool run succeeded.
    void killSwitchFinished(bool ok);
    void stateChanged(bool enabled);
    // The answer to checkBlockInForce: inForce, or known false when the tool
    // found no block; known is false when the tool could not tell.
    void blockStateChecked(bool inForce, bool known);

public slots:
    void onKillSwitchProcessFinished(int exitCode);
    void onKillSwitchProcessStarted();
    void onKillSwitchProcessFailed(QString reason);

private:
    void runTool(const QStringList& arguments);
    // Whether the run that just ended was a status query.
    bool takeStatusRun();
    void logInfo(const QString& text) const;

    // The tool's exit code when the block is not in force.
    static constexpr int NotInForceExitCode = 3;

    SerialServiceProcess* m_process;
    // Per run asked for and not ended yet, oldest first: whether it is a status query.
    QList<bool> m_statusRuns;
    StatusSettings* m_statusSettings;
    bool m_enabled = false;
};
