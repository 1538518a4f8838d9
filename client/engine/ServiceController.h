#pragma once

#include <QAbstractSocket>
#include <QObject>
#include <QStringList>
#include <QUrl>

class QTimer;
class QWebSocket;

// The client's one link to the runner service: a WebSocket to the service's
// command port that is kept open (reopened every few seconds when lost). Command
// lines go out through send(); every reply line comes back as processOutput().
class ServiceController : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultPort = 57555;
    static constexpr int ReconnectIntervalMs = 3000;

    explicit ServiceController(bool enabled, QObject* parent = nullptr, int port = DefaultPort);
    ~ServiceController() override;

    static ServiceController* instance();

    void send(const QString& command);
    void sendInitConnection();
    void forceQuit();

    bool isConnected() const { return m_isConnected; }

signals:
    void connected();
    void disconnected();
    void initialConnectionStatusChanged();
    void processOutput(QString message);

public slots:
    void abortConnection();
    void checkConnectionTimer();
    void initialize();
    void onConnected();
    void onTextMessageReceived(QString message);
    void onWebSocketError(QAbstractSocket::SocketError error);
    void sendInitialConnectionStatus();

private:
    void onDisconnected();
    void transmit(const QString& command);
    void replayPending();
    void abortWhenInvalid();
    void emitInitialStatusOnce();
    static QString loggedForm(const QString& command);

    static ServiceController* s_instance;

    const int m_port;
    const int m_reconnectInterval = ReconnectIntervalMs;
    const QUrl m_url;
    QStringList m_pending;
    QTimer* m_checkTimer = nullptr;
    QWebSocket* m_socket = nullptr;
    bool m_initialStatusSent = false;
    bool m_initSent = false;
    bool m_isConnected = false;
};
