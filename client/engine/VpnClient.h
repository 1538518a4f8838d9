#pragma once

#include "ConnectionParameters.h"
#include "ConnectionState.h"
#include "ConnectionStatistics.h"
#include "DnsSettings.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryFile>
#include <QTimer>
#include <memory>

class QTcpSocket;
class ServiceProcess;
class TcpServer;
class VpnProcess;

// The base of the protocol clients. One object serves one connection attempt: it
// owns the management server the tunnel program connects back to, the handle on
// that program (run by the runner service), the attempt's configuration file and
// the watchdog that ends an attempt stuck in a transition state.
class VpnClient : public QObject
{
    Q_OBJECT

public:
    static constexpr int TransitionTimeoutMs = 30000;

    VpnClient(const QString& processName, int firstManagementPort, QObject* parent = nullptr);
    ~VpnClient() override;

    ConnectionState::Id state() const { return m_state; }
    int managementPort() const { return m_managementPort; }

public slots:
    virtual bool connectToServer() = 0;
    virtual bool disconnectFromServer() = 0;
    virtual bool supportsKillSwitch() const;
    virtual ConnectionParameters parameters() const;
    virtual void setParameters(const ConnectionParameters& parameters);
    virtual bool prepareConfig();
    virtual void processConfig(QString& text);
    virtual QString configFilePath() const;
    virtual QString executablePath() const = 0;
    virtual QString configTemplatePath() const = 0;
    virtual QStringList transitionLines() const = 0;
    virtual bool sendQuit();
    virtual void killProcess();

    void onTransitionLineTimerTimeout();
    void onTunnelProgramFailed(QString reason);

signals:
    void connectionStateChanged(ConnectionState::Id connectionStateId, QString additionalData, bool critical,
                                QString errorDescription);
    void byteCountChanged(qulonglong received, qulonglong sent);
    void assignedInternalIp(QString ip);
    void dnsServerAddressesPushed(DnsSettings m_dnsVpnSettingsIpv4, DnsSettings m_dnsVpnSettingsIpv6);

protected:
    void setState(ConnectionState::Id state, const QString& text, bool critical);
    bool startCommunicationServer();
    void switchIpv6();
    // (Re)starts the watchdog for a transition line and returns true; any other
    // state line stops it.
    bool checkTransitionLine(const QString& line);
    void deleteConfigFile() { m_configFile.reset(); }
    // The tunnel program has ended: Disconnected ("CrashExit" for a non-zero
    // code), then Reconnecting unless the user asked for the end or does not want
    // reconnection.
    void onTunnelProcessEnded(int exitCode);

    void logInfo(const QString& text) const;
    void logWarning(const QString& text) const;
    void logCritical(const QString& text) const;

    const QString m_processName;
    ConnectionParameters m_parameters;
    ConnectionStatistics m_statistics;
    std::unique_ptr<QTemporaryFile> m_configFile;
    TcpServer* m_managementServer = nullptr;
    VpnProcess* m_process = nullptr;
    bool m_destroying = false;
    bool m_disconnectRequested = false;
    QString m_errorText;
    const QString m_managementHost = QStringLiteral("127.0.0.1");
    const int m_firstManagementPort;
    ConnectionState::Id m_state = ConnectionState::Disconnected;
    QTimer m_transitionTimer;
    int m_managementPort = 0;
    ServiceProcess* m_adapterTool = nullptr;
};
