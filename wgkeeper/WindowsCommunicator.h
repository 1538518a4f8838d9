#pragma once

#include "TcpClient.h"
#include "WireGuardDriver.h"

#include <Poco/Clock.h>
#include <Poco/Timer.h>

#include <atomic>
#include <mutex>
#include <string>

class WindowsWireGuardService;

// The status link to the client: state lines and, once a second, the tunnel's
// traffic counters as the driver library "wireguard.dll" reads them, in the
// management dialect the client also reads from openvpn.
class WindowsCommunicator
{
public:
    enum State {
        Unknown = 0,
        Preparing,
        Connecting,
        Connected,
        Disconnecting,
        Disconnected,
        Reconnecting,
        Error
    };

    static constexpr long ReadStartDelayMs = 250;
    static constexpr long ReadPeriodMs = 500;
    // Until the tunnel is up the counters are polled quickly, so that its first
    // handshake is reported at once; then once a second.
    static constexpr long PollStartDelayMs = 20;
    static constexpr long QuickPollPeriodMs = 20;
    static constexpr long PollPeriodMs = 1000;
    // A server that has not shaken hands by then is taken for one that never will:
    // WireGuard retries its handshake every 5 s.
    static constexpr long HandshakeTimeoutMs = 15000;
    static const std::string NoAnswerText;

    WindowsCommunicator(int port, WindowsWireGuardService* service);
    // Stops both timers before anything they use goes.
    ~WindowsCommunicator();

    WindowsCommunicator(const WindowsCommunicator&) = delete;
    WindowsCommunicator& operator=(const WindowsCommunicator&) = delete;

    bool connect();
    void setAdapterName(const std::string& name);
    void sendState(State state, const std::string& text = std::string());
    State state() const { return State(m_state.load()); }
    void sendLine(const std::string& key, const std::string& value, bool log);
    void start();
    // Stops reading commands; the counters go on until the object goes.
    void stop();

    static std::string stateName(State state, const std::string& text);

private:
    static std::string logPrefix() { return "[Communicator]"; }
    void readCommand(Poco::Timer& timer);
    // One counter-polling step.
    void poll(Poco::Timer& timer);
    bool openAdapter();
    bool readPeerStatus(WireGuardDriver::PeerStatus* status);
    void reportCounters(const WireGuardDriver::PeerStatus& status);
    // No handshake in time: the client hears an error and the tunnel ends.
    void giveUp();

    TcpClient m_client;
    WindowsWireGuardService* m_service = nullptr;
    std::atomic<int> m_state{Unknown};
    std::mutex m_adapterMutex;
    std::string m_adapterName;
    WireGuardDriver m_driver;
    // Used by the polling timer's thread only.
    Poco::Clock m_firstPoll;
    bool m_polled = false;
    bool m_gaveUp = false;
    // Declared last: destroyed first, and stopped in the destructor before that.
    Poco::Timer m_readTimer;
    Poco::Timer m_pollTimer;
};
