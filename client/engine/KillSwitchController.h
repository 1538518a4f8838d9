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
    bool isEnabled() const { return m_enabled; }
    // No tool run going and none waiting: the last request has taken effect.
    bool isSettled() const;

    static QString toolPath();

signals:
    // ok: the tool run succeeded.
    void killSwitchFinished(bool ok);
    void stateChanged(bool enabled);

public slots:
    void onKillSwitchProcessFinished(int exitCode);
    void onKillSwitchProcessStarted();
    void onKillSwitchProcessFailed(QString reason);

private:
    void runTool(const QStringList& arguments);
    void logInfo(const QString& text) const;

    SerialServiceProcess* m_process;
    StatusSettings* m_statusSettings;
    bool m_enabled = false;
};
