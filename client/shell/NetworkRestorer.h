#pragma once

#include "RestoreReport.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class KillSwitchController;
class NetworkInspection;
class ServiceProcess;
class StatusSettings;

// "Restore my network": undoes whatever this system's protection left on the
// machine, through the runner service like every other change the client makes.
// It asks the system what is there (the kill switch tool, the process list, the
// adapters and the DNS helper's record), not the client's flags, so it also
// repairs what a crashed client left. In order: ends a leftover openvpn, removes
// a leftover WireGuard tunnel, has the DNS helper put the user's recorded DNS
// servers back (which stops the DNS proxy), and lifts the kill switch's block.
class NetworkRestorer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool running READ isRunning NOTIFY runningChanged)
    Q_PROPERTY(QString reportText READ reportText NOTIFY finished)
    Q_PROPERTY(bool inOrder READ isInOrder NOTIFY finished)

public:
    static constexpr int ToolRunTimeoutMs = 60000;
    static constexpr int ProcessEndWaitMs = 5000;
    static constexpr int ProcessPollMs = 200;
    // The kill switch tool's status exit codes: its block in force, or not.
    static constexpr int KillSwitchInForce = 0;
    static constexpr int KillSwitchNotInForce = 3;

    // Why restoring must not run now (a connection is up); empty when it may.
    using BusyCheck = std::function<QString()>;

    explicit NetworkRestorer(std::unique_ptr<NetworkInspection> inspection, QObject* parent = nullptr);
    ~NetworkRestorer() override;

    void setBusyCheck(const BusyCheck& check) { m_busyCheck = check; }
    // The client's persisted protection flags, cleared once the machine is in order.
    void setStatusSettings(StatusSettings* settings) { m_statusSettings = settings; }
    // The client's kill switch, told when the block is found gone or lifted.
    void setKillSwitchController(KillSwitchController* controller) { m_killSwitch = controller; }

    // Starts a run; false, with refused(), while one runs or the client is busy.
    Q_INVOKABLE bool start();

    bool isRunning() const { return m_running; }
    const RestoreReport& report() const { return m_report; }
    QString reportText() const { return m_report.text(); }
    bool isInOrder() const { return m_report.isInOrder(); }

signals:
    void refused(QString message);
    void runningChanged();
    // The run ended; inOrder: no step failed.
    void finished(bool inOrder);

private:
    using ToolDone = std::function<void(int exitCode, const QString& error)>;

    QString refusal() const;
    void next();
    void endOpenVpn();
    void waitForOpenVpnEnd(int waitedMs);
    void removeTunnel();
    void removeConfigurations(const QStringList& paths) const;
    void restoreDns();
    void onDnsRestored(bool dnsFound, bool proxyFound, int exitCode, const QString& error);
    void liftKillSwitch();
    void onKillSwitchStatus(int exitCode, const QString& error);
    void onBlockGone(RestoreReport::Outcome outcome, const QString& details = QString());
    void finish();

    // Has the runner service run the program (first element) under the process
    // name; done gets its exit code, or an error text when it did not run.
    void runTool(const QString& name, const QStringList& programAndArguments, const ToolDone& done);
    void onToolOutput(const QString& line);
    void endToolRun(int exitCode, const QString& error);
    static QString toolPath(const QString& relativePath);

    std::unique_ptr<NetworkInspection> m_inspection;
    BusyCheck m_busyCheck;
    StatusSettings* m_statusSettings = nullptr;
    KillSwitchController* m_killSwitch = nullptr;
    RestoreReport m_report;
    QList<std::function<void()>> m_stages;
    ServiceProcess* m_tool = nullptr;
    qint64 m_toolProcessId = 0;
    ToolDone m_toolDone;
    QTimer m_toolTimer;
    bool m_running = false;
};
