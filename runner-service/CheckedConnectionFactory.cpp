/*
 * Builds each command channel connection in three steps. First, ClientVerifier finds the process
 * that owns the socket, or a reason to refuse it. Next, ConnectionLimits takes a place for that
 * process. Only then is an HTTP connection made. A refused socket gets a RefusedConnection, which
 * writes one status line and closes. An accepted one becomes a CountedConnection, which gives its
 * place back when destroyed, so the place is held exactly as long as the connection object lives.
 */
#include "CheckedConnectionFactory.h"

#include <Poco/Net/HTTPServerConnection.h>
#include <Poco/Net/NetException.h>
#include <Poco/Net/TCPServerConnection.h>

#include <string>

namespace VpnService {
namespace {

// An HTTP connection that holds its place in the limits while it lives.
class CountedConnection : public Poco::Net::HTTPServerConnection
{
public:
    CountedConnection(const Poco::Net::StreamSocket& socket, Poco::Net::HTTPServerParams::Ptr parameters,
                      Poco::Net::HTTPRequestHandlerFactory::Ptr handlers,
                      std::shared_ptr<ConnectionLimits> limits, long long peer)
        : HTTPServerConnection(socket, std::move(parameters), std::move(handlers)),
          m_limits(std::move(limits)), m_peer(peer)
    {
    }

    // The place taken in createConnection is released here, however the connection ends.
    ~CountedConnection() override { m_limits->release(m_peer); }

private:
    const std::shared_ptr<ConnectionLimits> m_limits;
    const long long m_peer;
};

// Answers with a status line and closes, without reading the request.
class RefusedConnection : public Poco::Net::TCPServerConnection
{
public:
    RefusedConnection(const Poco::Net::StreamSocket& socket, std::string statusLine)
        : TCPServerConnection(socket), m_statusLine(std::move(statusLine))
    {
    }

    void run() override
    {
        // Content-Length 0 with Connection: close lets the peer read a complete answer that has no
        // body.
        const std::string answer =
            "HTTP/1.1 " + m_statusLine + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        try {
            // The one-second send timeout stops a peer that never reads from keeping this thread
            // busy.
            socket().setSendTimeout(Poco::Timespan(1, 0));
            socket().sendBytes(answer.data(), static_cast<int>(answer.size()));
            socket().shutdownSend();
        } catch (const Poco::Exception&) {
            // The peer is gone or does not read; the connection closes either way.
        }
    }

private:
    const std::string m_statusLine;
};

} // namespace

CheckedConnectionFactory::CheckedConnectionFactory(Poco::Net::HTTPServerParams::Ptr parameters,
                                                   Poco::Net::HTTPRequestHandlerFactory::Ptr handlers,
                                                   std::shared_ptr<const ClientVerifier> verifier,
                                                   std::shared_ptr<ConnectionLimits> limits)
    : m_parameters(std::move(parameters)), m_handlers(std::move(handlers)), m_verifier(std::move(verifier)),
      m_limits(std::move(limits)), m_refusals("[ConnectionFactory]")
{
}

Poco::Net::TCPServerConnection*
CheckedConnectionFactory::createConnection(const Poco::Net::StreamSocket& socket)
{
    long long peer = 0;
    std::string refusal;
    try {
        // peer is filled in only when the check passes. The socket address lookups throw once the
        // peer has already closed.
        refusal = m_verifier->refusalReason(socket.peerAddress(), socket.address(), peer);
    } catch (const Poco::Exception& e) {
        // The peer closed before it could be looked up.
        refusal = "the connection ended before its check: " + e.displayText();
    }
    // The check comes before the limits, so a refused program never takes a place that the client
    // could need.
    if (!refusal.empty()) {
        m_refusals.refused(refusal);
        return new RefusedConnection(socket, "403 Forbidden");
    }
    // For example, with a per-peer limit of 2, a process that already holds 2 connections gets 503
    // here, and the places of other peers are untouched.
    if (!m_limits->tryAcquire(peer)) {
        m_refusals.refused("process " + std::to_string(peer) +
                           " or the service holds as many connections as it may");
        return new RefusedConnection(socket, "503 Service Unavailable");
    }
    try {
        return new CountedConnection(socket, m_parameters, m_handlers, m_limits, peer);
    } catch (...) {
        m_limits->release(peer);
        throw;
    }
}

} // namespace VpnService
