#pragma once

#include <Poco/Net/HTTPRequestHandlerFactory.h>

#include <string>

namespace VpnService {

// Gives each WebSocket upgrade request of the command server its handler; other
// HTTP requests get none and are answered "501 Not Implemented".
class RequestHandlerFactory : public Poco::Net::HTTPRequestHandlerFactory
{
public:
    Poco::Net::HTTPRequestHandler* createRequestHandler(const Poco::Net::HTTPServerRequest& request) override;

private:
    const std::string m_logPrefix = "[HTTPRequestHandlerFactory]";
};

} // namespace VpnService
