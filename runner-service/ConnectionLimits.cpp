/*
 * Counts connection places under one mutex, both in total and per peer, so tryAcquire and release
 * can be called from any connection thread.
 */
#include "ConnectionLimits.h"

namespace VpnService {

ConnectionLimits::ConnectionLimits(std::size_t perPeer, std::size_t total)
    : m_perPeer(perPeer), m_total(total)
{
}

bool ConnectionLimits::tryAcquire(long long peer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // operator[] adds a zero entry for a new peer; a refusal erases it again, so refused peers
    // leave no entries behind.
    std::size_t& ofPeer = m_heldByPeer[peer];
    if (m_held >= m_total || ofPeer >= m_perPeer) {
        if (ofPeer == 0)
            m_heldByPeer.erase(peer);
        return false;
    }
    ++ofPeer;
    ++m_held;
    return true;
}

void ConnectionLimits::release(long long peer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto entry = m_heldByPeer.find(peer);
    // Releasing for a peer that holds no place changes nothing.
    if (entry == m_heldByPeer.end())
        return;
    if (--entry->second == 0)
        m_heldByPeer.erase(entry);
    --m_held;
}

} // namespace VpnService
