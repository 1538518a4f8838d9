/*
 * Keeps one WebSocket to the runner service on the local host and reopens it every
 * ReconnectIntervalMs while it is down. send() transmits at once when connected and otherwise
 * buffers, and onConnected replays the buffer in order after the one-time init line. Each
 * transmitted command that expects an answer is queued in m_awaitingAnswer, and matchAnswer pairs
 * each started or error reply with the oldest entry, turning errors into requestFailed. The
 * constructed controller registers itself as what instance() returns, which is how ServiceProcess
 * objects find it.
 */
#include "ServiceController.h"

#include <QDebug>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <QWebSocket>

namespace {
const QString InitConnectionCommand = QStringLiteral("init: connection");
const QString KillOpenVpnCommand = QStringLiteral("start: <kill openvpn>");
const QString StartedPrefix = QStringLiteral("started:");
const QString ErrorPrefix = QStringLiteral("error:");
} // namespace

ServiceController* ServiceController::s_instance = nullptr;

ServiceController::ServiceController(bool enabled, QObject* parent, int port)
    : QObject(parent), m_port(port),
      m_url(QStringLiteral("ws://%1:%2").arg(QStringLiteral("127.0.0.1")).arg(port))
{
    setObjectName(QStringLiteral("ServiceController"));
    // Registered even when disabled; a disabled controller has no socket or timer, so send() drops
    // every command and no initial status is emitted.
    s_instance = this;
    if (!enabled)
        return;

    m_checkTimer = new QTimer(this);
    m_checkTimer->setInterval(m_reconnectInterval);
    connect(m_checkTimer, &QTimer::timeout, this, &ServiceController::checkConnectionTimer);
    initialize();
    m_checkTimer->start();
}

ServiceController::~ServiceController()
{
    if (s_instance == this)
        s_instance = nullptr;
}

ServiceController* ServiceController::instance()
{
    return s_instance;
}

void ServiceController::initialize()
{
    m_isConnected = false;
    if (!m_socket) {
        // Created only on the first call, so a repeated initialize() reuses the socket and its
        // connections.
        m_socket = new QWebSocket(QString(), QWebSocketProtocol::Version13, this);
        connect(m_socket, &QWebSocket::connected, this, &ServiceController::onConnected);
        connect(m_socket, &QWebSocket::connected, this, &ServiceController::connected);
        connect(m_socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
                &ServiceController::onWebSocketError);
        connect(m_socket, &QWebSocket::disconnected, this, &ServiceController::onDisconnected);
        connect(m_socket, &QWebSocket::textMessageReceived, this, &ServiceController::onTextMessageReceived);
    }
    // The initial status is emitted once, at the first of: connection, socket error, or this delay
    // after opening.
    QTimer::singleShot(m_reconnectInterval, this, &ServiceController::sendInitialConnectionStatus);
    m_socket->open(m_url);
}

void ServiceController::send(const QString& command)
{
    if (!m_socket)
        return;
    if (command.isEmpty()) {
        qInfo().noquote() << objectName() + QStringLiteral(": Invalid command");
        return;
    }
    if (m_isConnected && m_socket->isValid()) {
        transmit(command);
        return;
    }
    // Buffered commands are sent by replayPending on the next connection; nothing caps how many
    // may wait.
    m_pending.append(command);
    qWarning().noquote()
        << objectName() + QStringLiteral(": Socket status: '%1', last error: '%2', data will be buffered: %3")
                              .arg(m_socket->isValid() ? QStringLiteral("true") : QStringLiteral("false"),
                                   m_socket->errorString(), command);
}

void ServiceController::sendInitConnection()
{
    if (m_socket)
        transmit(InitConnectionCommand);
}

void ServiceController::forceQuit()
{
    qInfo().noquote() << objectName() + QStringLiteral(": Force quit");
    // QObject::disconnect() with no arguments removes every connection from the socket's signals,
    // so later socket events no longer reach this object.
    if (m_socket)
        m_socket->disconnect();
    if (m_checkTimer)
        m_checkTimer->stop();
    abortConnection();
}

void ServiceController::abortConnection()
{
    if (!m_isConnected)
        return;
    m_isConnected = false;
    abortWhenInvalid();
}

void ServiceController::checkConnectionTimer()
{
    // Does nothing after forceQuit stopped the timer or while connected; otherwise abort() drops
    // any half-open attempt before a fresh open.
    if (!m_checkTimer || !m_checkTimer->isActive() || m_isConnected)
        return;
    qWarning().noquote() << objectName() + QStringLiteral(": Reopen connection");
    m_socket->abort();
    m_socket->open(m_url);
}

void ServiceController::onConnected()
{
    qInfo().noquote() << objectName() + QStringLiteral(": Connected");
    m_isConnected = true;
    // Answers owed on an earlier connection never come.
    m_awaitingAnswer.clear();
    // The init line goes out on the first connection only; sendInitConnection sends it again on
    // demand.
    if (!m_initSent) {
        transmit(InitConnectionCommand);
        m_initSent = true;
    }
    replayPending();
    emitInitialStatusOnce();
}

// Commands asked for while the service was away are sent in their order once the
// link is back: dropping them would lose, for example, a kill switch "disable".
void ServiceController::replayPending()
{
    // The buffer is taken and cleared before sending, so it is empty once the replay ends.
    const QStringList pending = m_pending;
    m_pending.clear();
    for (const QString& command : pending) {
        qInfo().noquote() << objectName() + QStringLiteral(": Save data in buffer:") + command;
        transmit(command);
    }
}

void ServiceController::onDisconnected()
{
    // Only a link that had connected counts as lost, so failed open attempts never emit
    // disconnected.
    if (!m_isConnected)
        return;
    qWarning().noquote() << objectName() + QStringLiteral(": Connection lost");
    m_isConnected = false;
    abortWhenInvalid();
    emit disconnected();
}

void ServiceController::onWebSocketError(QAbstractSocket::SocketError)
{
    qInfo().noquote() << objectName() + QStringLiteral(": Socket error: '%1'").arg(m_socket->errorString());
    emitInitialStatusOnce();
}

void ServiceController::sendInitialConnectionStatus()
{
    emitInitialStatusOnce();
}

void ServiceController::emitInitialStatusOnce()
{
    if (!m_checkTimer || !m_checkTimer->isActive() || m_initialStatusSent)
        return;
    m_initialStatusSent = true;
    emit initialConnectionStatusChanged();
}

void ServiceController::onTextMessageReceived(QString message)
{
    message.chop(1); // every reply ends in one zero byte
    qInfo().noquote() << objectName() + QStringLiteral(": Received: [") + message.simplified() +
                             QLatin1Char(']');
    // A reply that was only the terminator is dropped before matching.
    if (message.isEmpty())
        return;
    matchAnswer(message);
    emit processOutput(message);
}

void ServiceController::matchAnswer(const QString& line)
{
    const bool started = line.startsWith(StartedPrefix);
    const bool failed = line.startsWith(ErrorPrefix);
    // Other lines consume no entry, and a started or error line with nothing awaited is ignored.
    if ((!started && !failed) || m_awaitingAnswer.isEmpty())
        return;
    const QString command = m_awaitingAnswer.takeFirst();
    if (failed)
        emit requestFailed(command, line.section(QLatin1Char(','), 1));
}

// Every request gets one started or error line, except the special openvpn kill,
// init and atexit, which get none. (A stop by process id is silent on success;
// the client sends none.)
bool ServiceController::expectsAnswer(const QString& command)
{
    return command != KillOpenVpnCommand && !command.startsWith(QLatin1String("init:")) &&
           !command.startsWith(QLatin1String("atexit:"));
}

void ServiceController::transmit(const QString& command)
{
    // sendTextMessage returns the bytes queued; only a positive count records the command as
    // awaiting an answer, so an unsent command never takes a reply.
    if (m_socket->sendTextMessage(command) > 0) {
        qInfo().noquote() << objectName() + QStringLiteral(": Sent: [") + loggedForm(command);
        if (expectsAnswer(command))
            m_awaitingAnswer.append(command);
    } else {
        qWarning().noquote() << objectName() + QStringLiteral(": Can't send data to socket!");
    }
}

void ServiceController::abortWhenInvalid()
{
    if (m_socket && !m_socket->isValid())
        m_socket->abort();
}

// Start commands carry full paths; the log keeps only the file names.
QString ServiceController::loggedForm(const QString& command)
{
    if (!command.startsWith(QLatin1String("start")))
        return command;
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    // Greedy, so it strips everything up to the last slash or backslash of a piece, a leading
    // quote included.
    static const QRegularExpression directory(QStringLiteral("^.*[/\\\\]"));
    // For start: "/opt/vpn/openvpn" "--config" "/tmp/a.ovpn" the pieces become start:, openvpn,
    // --config and a.ovpn, joined with single spaces.
    QStringList pieces = command.split(whitespace, Qt::SkipEmptyParts);
    for (QString& piece : pieces) {
        piece.remove(directory);
        piece.remove(QLatin1Char('"'));
        piece = piece.simplified();
    }
    return pieces.join(QLatin1Char(' '));
}
