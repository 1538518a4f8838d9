#pragma once

#include "CommandParser.h"
#include "ProcessMonitor.h"

#include <Poco/Net/HTTPRequestHandler.h>
#include <Poco/Net/WebSocket.h>

#include <memory>
#include <mutex>
#include <string>

namespace VpnService {

class ConnectionRegistry;

// Serves one command channel connection: the WebSocket handshake, then one
// request per text frame, answered on this connection; finished lines of every
// watched process go to all connections.
class WebSocketRequestHandler : public Poco::Net::HTTPRequestHandler
{
public:
    WebSocketRequestHandler(ProcessMonitor& monitor, ConnectionRegistry& connections);
    ~WebSocketRequestHandler() override;

    void handleRequest(Poco::Net::HTTPServerRequest& request,
                       Poco::Net::HTTPServerResponse& response) override;

    // Sends the normal close (status 1000, no reason).
    void closeNormally();
    // Ends the connection without waiting for the client.
    void abortConnection();

private:
    bool acceptHandshake(Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response);
    void receiveRequests();
    void closeSocket();
    void endReceiving();

    void handleText(const std::string& text);
    void handleStart(const LaunchSpec& spec);
    void handleAtExit(const LaunchSpec& spec);
    void handleStop(unsigned long processId);
    void killOpenVpn();

    void sendText(const std::string& text);
    void sendError(const std::string& message);
    void onProcessFinished(const void* sender, const std::string& line);

    const std::string m_logPrefix = "[WebSocketHandler]";
    ProcessMonitor& m_monitor;
    ConnectionRegistry& m_connections;
    // Never reused, unlike the handler's address: the processes of a connection
    // that ended stay out of reach of the next.
    const ProcessMonitor::ConnectionId m_connectionId;
    std::mutex m_sendMutex;
    std::unique_ptr<Poco::Net::WebSocket> m_socket;
};

} // namespace VpnService
