#pragma once

#include "VpnClient.h"

#include <QTimer>

class Stunnel;
struct ManagementEvent;

// Drives openvpn for one connection attempt: starts it through the runner service
// with a command line that makes it connect back to the management server, then
// speaks the management dialect with it (credentials, state and log lines, pushed
// DNS servers, traffic counters) and stops it with SIGTERM.
class OpenVpnClient : public VpnClient
{
    Q_OBJECT

public:
    static constexpr int FirstManagementPort = 61973;
    static constexpr int SigTermTimeoutMs = 3000;

    explicit OpenVpnClient(QObject* parent = nullptr);
    ~OpenVpnClient() override;

public slots:
    bool connectToServer() override;
    bool disconnectFromServer() override;
    void processConfig(QString& text) override;
    QString executablePath() const override;
    QString configTemplatePath() const override;
    QStringList transitionLines() const override;

    void onOpenVpnProcessStarted();
    void onOpenVpnProcessFinished(int exitCode);
    void onReadyReadDataFromManagementInterface();
    void onStunnelStarted(bool success);
    void openVpnStateSigTermHandlerTimerEvent();

private:
    bool failToStart(const QString& text);
    void startOpenVpn();
    QString openVpnLogFile() const;
    QStringList additionalDirectives() const;

protected:
    // One whole line of the management dialect, as read from openvpn.
    void handleManagementLine(const QString& line);

private:
    void handleVerificationFailed();
    void handlePushReply(const ManagementEvent& event);
    void handleAssignedAddress(const QString& address);
    void handleConnected();
    void handleExiting();
    void updateByteCount(quint64 received, quint64 sent);
    void writeCommand(const QByteArray& command, const QString& logText);

    QString m_internalIp;
    QTimer m_sigTermTimer;
    Stunnel* m_stunnel = nullptr;
};
