#include "ClientVerifier.h"

#include "ServiceEnvironment.h"

#include "host/TcpConnectionOwner.h"

namespace VpnService {

const char* const ClientVerifier::clientExecutableName = "OrvaneVPN.exe";

ClientVerifier::ClientVerifier(const std::string& clientExecutable)
    : m_clientExecutable(ServiceEnvironment::resolvedPath(clientExecutable).string())
{
}

std::string ClientVerifier::refusalReason(const Poco::Net::SocketAddress& peer,
                                          const Poco::Net::SocketAddress& service,
                                          long long& peerProcess) const
{
    // The peer's own end is its local end: the service's address is its remote one.
    const host::TcpConnectionOwner owner = host::findTcpConnectionOwner(
        peer.host().toString(), peer.port(), service.host().toString(), service.port());
    if (!owner.found || owner.processIds.empty())
        return "the connection's process cannot be found";
    // Every process that holds the socket must be the client: a program could
    // otherwise pass its connection on to a client it started.
    for (const long long processId : owner.processIds) {
        const std::string executable = host::processExecutablePath(processId);
        if (executable != m_clientExecutable)
            return "process " + std::to_string(processId) + " runs '" + executable + "', not the client";
    }
    peerProcess = owner.processIds.front();
    return std::string();
}

} // namespace VpnService
