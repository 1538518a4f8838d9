#pragma once

#include <Poco/Net/HTTPRequestHandlerFactory.h>

#include <string>

namespace VpnService {

class ConnectionRegistry;
class ProcessMonitor;

// Gives each WebSocket upgrade request of the command server its handler, with
// the service's process monitor and connection registry; other HTTP requests get
// none and are answered "501 Not Implemented".
class RequestHandlerFactory : public Poco::Net::HTTPRequestHandlerFactory
{
public:
    RequestHandlerFactory(ProcessMonitor& monitor, ConnectionRegistry& connections);

    Poco::Net::HTTPRequestHandler* createRequestHandler(const Poco::Net::HTTPServerRequest& request) override;

private:
    const std::string m_logPrefix = "[HTTPRequestHandlerFactory]";
    ProcessMonitor& m_monitor;
    ConnectionRegistry& m_connections;
};

} // namespace VpnService
