#pragma once

#include "VpnClient.h"

#include <QTimer>

class Stunnel;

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
    // True when the counter update follows the line.
    bool handleManagementLine(const QString& line);
    void updateByteCount(const QString& line);

private:
    // These two return whether they took the line.
    bool handleInterfaceVersion(const QString& line);
    void handleVerificationFailed();
    void handlePushReply(const QString& line);
    bool handleAssignIp(const QString& line);
    void handleConnected();
    void handleExiting();
    void writeCommand(const QByteArray& command, const QString& logText);

    const QString m_exitingMarker = QStringLiteral("EXITING,SIGTERM");
    QString m_internalIp;
    QTimer m_sigTermTimer;
    Stunnel* m_stunnel = nullptr;
};
