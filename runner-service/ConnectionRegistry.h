#pragma once

#include <atomic>
#include <mutex>
#include <set>

namespace VpnService {

class WebSocketRequestHandler;

// The command channel connections of the service, known so that its end can
// close them and wait for their handlers. Owned by the application, which hands
// it to every connection.
class ConnectionRegistry
{
public:
    ConnectionRegistry() = default;
    ConnectionRegistry(const ConnectionRegistry&) = delete;
    ConnectionRegistry& operator=(const ConnectionRegistry&) = delete;

    // Counted from construction to destruction of each handler.
    void handlerCreated();
    void handlerDestroyed();

    // A handler is listed while its WebSocket is open.
    void add(WebSocketRequestHandler* handler);
    void remove(WebSocketRequestHandler* handler);

    // Sends every open connection the normal close (status 1000).
    void closeAll();
    // Cuts the connections whose clients did not answer the close.
    void abortAll();
    // Waits, in steps of 10 ms, until no handler lives; false when the time ran out.
    bool waitForHandlers(int timeoutMilliseconds) const;

private:
    std::atomic<int> m_liveHandlers{0};
    std::mutex m_mutex;
    std::set<WebSocketRequestHandler*> m_open;
};

} // namespace VpnService
