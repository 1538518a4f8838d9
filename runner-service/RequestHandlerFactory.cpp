/*
 * Picks a handler for each incoming request by its Upgrade header, and gives each WebSocket
 * handler the shared monitor and registry.
 */
#include "RequestHandlerFactory.h"

#include "ServiceLog.h"
#include "WebSocketRequestHandler.h"

#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/String.h>

namespace VpnService {

RequestHandlerFactory::RequestHandlerFactory(ProcessMonitor& monitor, ConnectionRegistry& connections)
    : m_monitor(monitor), m_connections(connections)
{
}

Poco::Net::HTTPRequestHandler*
RequestHandlerFactory::createRequestHandler(const Poco::Net::HTTPServerRequest& request)
{
    ServiceLog::information(m_logPrefix + " Request from " + request.clientAddress().toString());
    // The comparison ignores case, so "WebSocket" matches; a missing header takes the empty
    // default and gets no handler.
    if (Poco::icompare(request.get("Upgrade", ""), "websocket") == 0)
        return new WebSocketRequestHandler(m_monitor, m_connections);
    ServiceLog::error(m_logPrefix + " This socket is not a socket");
    return nullptr;
}

} // namespace VpnService
