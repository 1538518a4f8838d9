#pragma once

#include <QObject>
#include <QProcess>

// The stealth tunnel: a local stunnel that accepts openvpn's TCP connection on
// 127.0.0.1:1194 and carries it over TLS to port 443 of the VPN server. Unlike
// openvpn it runs as the client's own child process.
class Stunnel : public QObject
{
    Q_OBJECT

public:
    static constexpr int StopTimeoutMs = 30000;

    explicit Stunnel(QObject* parent = nullptr);
    ~Stunnel() override;

    // Writes the configuration for host and starts the wrapper; false when the
    // configuration could not be written.
    bool start(const QString& host);
    void stop();

    static QString programPath();
    static QString configFilePath();

signals:
    // Emitted once the wrapper has loaded its configuration.
    void started(bool success);
    void finished();

public slots:
    void onReadyRead();
    void onFinished(int exitCode, QProcess::ExitStatus exitStatus);

private:
    bool writeConfig(const QString& host);
    void removeConfig();

    void logInfo(const QString& text) const;
    void logWarning(const QString& text) const;

    QProcess m_process;
    // The file exists only from writing until the wrapper reads it.
    bool m_configWritten = false;
};
