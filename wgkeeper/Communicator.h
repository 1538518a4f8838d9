#pragma once

#include "TcpClient.h"

#include <Poco/Timer.h>

#include <atomic>
#include <string>

class WireGuardService;

// The status link to the client: state lines and, once a second, the tunnel's
// traffic counters, in the management dialect the client also reads from openvpn.
class Communicator
{
public:
    enum State { Unknown = 0, Preparing, Connecting, Connected, Disconnecting, Disconnected, Reconnecting, Error };

    static constexpr long ReadStartDelayMs = 250;
    static constexpr long ReadPeriodMs = 500;
    // Until the tunnel is up the counters are polled quickly, so that its first
    // handshake is reported at once; then once a second.
    static constexpr long PollStartDelayMs = 20;
    static constexpr long QuickPollPeriodMs = 20;
    static constexpr long PollPeriodMs = 1000;

    Communicator(int port, WireGuardService* service);
    virtual ~Communicator();

    virtual std::string logPrefix() const { return "[Communicator]"; }
    // One counter-polling step.
    virtual void poll(Poco::Timer& timer) = 0;

    bool connect();
    void sendState(State state, const std::string& text = std::string());
    State state() const { return State(m_state.load()); }
    void sendLine(const std::string& key, const std::string& value, bool log);
    void start();
    void stop();

    static std::string stateName(State state, const std::string& text);

protected:
    // Derived classes call it first in their destructor: the timer threads call
    // poll(), which must not outlive the derived part.
    void stopTimers();
    // Called from poll(): the polls that follow come once a second.
    void pollSlowly();
    WireGuardService* service() const { return m_service; }

private:
    void readCommand(Poco::Timer& timer);

    TcpClient m_client;
    Poco::Timer m_readTimer;
    Poco::Timer m_pollTimer;
    std::atomic<int> m_state{Unknown};
    WireGuardService* m_service = nullptr;
};
