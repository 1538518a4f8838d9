#pragma once

#include "ClientVerifier.h"

#include <Poco/Net/HTTPRequestHandlerFactory.h>

#include <memory>

#include <string>

namespace VpnService {

// Gives each WebSocket upgrade request of the command server its handler; other
// HTTP requests get none and are answered "501 Not Implemented".
class RequestHandlerFactory : public Poco::Net::HTTPRequestHandlerFactory
{
public:
    explicit RequestHandlerFactory(std::shared_ptr<const ClientVerifier> verifier);

    Poco::Net::HTTPRequestHandler* createRequestHandler(const Poco::Net::HTTPServerRequest& request) override;

private:
    const std::string m_logPrefix = "[HTTPRequestHandlerFactory]";
    const std::shared_ptr<const ClientVerifier> m_verifier;
};

} // namespace VpnService
