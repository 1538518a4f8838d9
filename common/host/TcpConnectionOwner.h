#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Who owns a local TCP connection, as Windows' extended TCP table tells it
// (GetExtendedTcpTable with the owner's process id), and the executable of a
// process (QueryFullProcessImageName). Plain C++, for the POCO programs too.
namespace host {

struct TcpConnectionOwner
{
    // Whether the system lists the connection at all.
    bool found = false;
    // The account that opened the socket.
    unsigned userId = 0;
    // Every process that holds the socket and that this process may inspect;
    // empty when the owner belongs to an account this process cannot look into.
    std::vector<long long> processIds;
};

// The owner of the IPv4 connection whose own end is localAddress:localPort and
// whose other end is remoteAddress:remotePort, both seen from that owner.
TcpConnectionOwner findTcpConnectionOwner(const std::string& localAddress, std::uint16_t localPort,
                                          const std::string& remoteAddress, std::uint16_t remotePort);

// The full path of the process's executable; empty when it cannot be queried.
std::string processExecutablePath(long long processId);

// The account the system's services run as (LocalSystem on Windows).
unsigned serviceAccountId();

} // namespace host
