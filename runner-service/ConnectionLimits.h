#pragma once

#include <cstddef>
#include <map>
#include <mutex>

namespace VpnService {

// Bounds the command channel connections the service keeps: each one holds a
// thread for its whole life, so without a bound a local program could take every
// thread and leave the client unserved. A peer is the process that owns the
// connection's other end.
class ConnectionLimits
{
public:
    ConnectionLimits(std::size_t perPeer, std::size_t total);
    ConnectionLimits(const ConnectionLimits&) = delete;
    ConnectionLimits& operator=(const ConnectionLimits&) = delete;

    // Takes a place for a connection of this peer; false when the peer or the
    // service already holds as many as it may.
    bool tryAcquire(long long peer);
    // Gives back a place taken with tryAcquire.
    void release(long long peer);

private:
    const std::size_t m_perPeer;
    const std::size_t m_total;
    std::mutex m_mutex;
    std::size_t m_held = 0;
    std::map<long long, std::size_t> m_heldByPeer;
};

} // namespace VpnService
