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
    // The service answered command, sent on this link, with an error line.
    void requestFailed(QString command, QString message);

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
    void matchAnswer(const QString& line);
    static bool expectsAnswer(const QString& command);
    static QString loggedForm(const QString& command);

    static ServiceController* s_instance;

    const int m_port;
    const int m_reconnectInterval = ReconnectIntervalMs;
    const QUrl m_url;
    QStringList m_pending;
    // Sent commands whose started or error line is still due, oldest first: the
    // service answers the requests of one link in their order, and an error line
    // names no process, so this is how a refusal finds its request.
    QStringList m_awaitingAnswer;
    QTimer* m_checkTimer = nullptr;
    QWebSocket* m_socket = nullptr;
    bool m_initialStatusSent = false;
    bool m_initSent = false;
    bool m_isConnected = false;
};
