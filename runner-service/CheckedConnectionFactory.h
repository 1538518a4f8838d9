#pragma once

#include "ClientVerifier.h"
#include "ConnectionLimits.h"
#include "RefusalLog.h"

#include <Poco/Net/HTTPRequestHandlerFactory.h>
#include <Poco/Net/HTTPServerParams.h>
#include <Poco/Net/TCPServerConnectionFactory.h>

#include <memory>

namespace VpnService {

// Makes the command channel's connections, checking each before a byte of it is
// read: its process must be the client, and it must fit into the connection
// limits. A refused connection is answered at once and closed, so a local
// program can hold no thread with a slow or endless request.
class CheckedConnectionFactory : public Poco::Net::TCPServerConnectionFactory
{
public:
    CheckedConnectionFactory(Poco::Net::HTTPServerParams::Ptr parameters,
                             Poco::Net::HTTPRequestHandlerFactory::Ptr handlers,
                             std::shared_ptr<const ClientVerifier> verifier,
                             std::shared_ptr<ConnectionLimits> limits);

    Poco::Net::TCPServerConnection* createConnection(const Poco::Net::StreamSocket& socket) override;

private:
    const Poco::Net::HTTPServerParams::Ptr m_parameters;
    const Poco::Net::HTTPRequestHandlerFactory::Ptr m_handlers;
    const std::shared_ptr<const ClientVerifier> m_verifier;
    const std::shared_ptr<ConnectionLimits> m_limits;
    RefusalLog m_refusals;
};

} // namespace VpnService
