#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class DnsProxyWatcher;

// Tells the user interface whether the local DNS proxy runs and which names it
// blocked. The VPN core calls check() when the DNS helper has switched to the
// proxy, and stop() when the connection is off.
class DnsProxyController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)

public:
    // How long the proxy may take to log that it is ready.
    static constexpr int ReadyTimeoutMs = 10000;

    explicit DnsProxyController(QObject* parent = nullptr);

    void check();
    void stop();
    bool isRunning() const { return m_watcher != nullptr; }

signals:
    void isRunningChanged(bool running);
    void newThreatDetected(QString domain);
    void domainBlocked(QString domain);
    // The proxy did not come up: it is not installed, or it never logged "Ready".
    void startFailed();

public slots:
    void onDnsProxyWatcherNewLine(QString line);
    void onDnsProxyWatcherNewThreatDetected(QString domain);

private:
    void onReadyTimeout();
    void logInfo(const QString& text) const;

    DnsProxyWatcher* m_watcher = nullptr;
    QTimer m_readyTimer;
};
