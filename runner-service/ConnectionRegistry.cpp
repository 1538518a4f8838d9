#include "ConnectionRegistry.h"

#include "WebSocketRequestHandler.h"

#include <chrono>
#include <thread>

namespace VpnService {

void ConnectionRegistry::handlerCreated()
{
    ++m_liveHandlers;
}

void ConnectionRegistry::handlerDestroyed()
{
    --m_liveHandlers;
}

void ConnectionRegistry::add(WebSocketRequestHandler* handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open.insert(handler);
}

void ConnectionRegistry::remove(WebSocketRequestHandler* handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open.erase(handler);
}

// A handler leaves the list before it goes, and leaving takes this lock, so every
// listed handler is alive while the lock is held.
void ConnectionRegistry::closeAll()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (WebSocketRequestHandler* handler : m_open)
        handler->closeNormally();
}

void ConnectionRegistry::abortAll()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (WebSocketRequestHandler* handler : m_open)
        handler->abortConnection();
}

bool ConnectionRegistry::waitForHandlers(int timeoutMilliseconds) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    while (m_liveHandlers > 0) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace VpnService
