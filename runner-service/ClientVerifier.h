#pragma once

#include <Poco/Net/SocketAddress.h>

#include <string>

namespace VpnService {

// Tells whether the program at the other end of a command channel connection is
// the client: the process that owns the connection's socket, as the host lists
// it, must run the client executable of the service's own application folder.
// Whoever reaches the command channel starts programs with the service's rights,
// so every other local program is refused before it can send a request.
class ClientVerifier
{
public:
    // The file name of the client in the application folder.
    static const char* const clientExecutableName;

    explicit ClientVerifier(const std::string& clientExecutable);

    // Empty when the peer is the client, whose process id goes to peerProcess;
    // otherwise why it is refused.
    std::string refusalReason(const Poco::Net::SocketAddress& peer, const Poco::Net::SocketAddress& service,
                              long long& peerProcess) const;

private:
    std::string m_clientExecutable;
};

} // namespace VpnService
