#pragma once

#include <QHostAddress>
#include <QStringList>
#include <QWebSocket>
#include <QWebSocketServer>
#include <QtTest>

#include <functional>

// The runner service as the client sees it, for replies the real service never
// sends: records the command lines it receives and sends any reply line a test
// gives it (with the trailing zero byte, unless told otherwise).
class FakeRunnerService : public QObject
{
public:
    explicit FakeRunnerService(int port)
        : m_server(QStringLiteral("fake runner"), QWebSocketServer::NonSecureMode)
    {
        listening = m_server.listen(QHostAddress::LocalHost, quint16(port));
        connect(&m_server, &QWebSocketServer::newConnection, this, [this] {
            QWebSocket* socket = m_server.nextPendingConnection();
            // The server hands the socket over; it goes with this fake service.
            socket->setParent(this);
            m_clients.append(socket);
            connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString& message) {
                received.append(message);
                if (answer) {
                    for (const QString& line : answer(message))
                        socket->sendTextMessage(line + QChar(0));
                }
            });
        });
    }

    void reply(const QString& text, bool withZeroByte = true)
    {
        for (QWebSocket* client : qAsConst(m_clients))
            client->sendTextMessage(withZeroByte ? text + QChar(0) : text);
    }

    bool waitForCommand(const QString& command, int timeoutMs = 5000)
    {
        return QTest::qWaitFor([&] { return received.contains(command); }, timeoutMs);
    }

    void dropClients()
    {
        for (QWebSocket* client : qAsConst(m_clients))
            client->abort();
        m_clients.clear();
    }

    bool hasClient() const { return !m_clients.isEmpty(); }

    bool listening = false;
    QStringList received;
    // When set, each command received is answered at once with these lines.
    std::function<QStringList(const QString& command)> answer;

private:
    QWebSocketServer m_server;
    QList<QWebSocket*> m_clients;
};
