#pragma once

#include "TcpClient.h"
#include "WireGuardDriver.h"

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
    static constexpr long PollStartDelayMs = 1000;
    static constexpr long PollPeriodMs = 1000;

    WindowsCommunicator(int port, WindowsWireGuardService* service);
    // Stops both timers before anything they use goes.
    ~WindowsCommunicator();

    WindowsCommunicator(const WindowsCommunicator&) = delete;
    WindowsCommunicator& operator=(const WindowsCommunicator&) = delete;

    bool connect();
    void setAdapterName(const std::string& name);
    void sendState(State state, const std::string& text = std::string());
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

    TcpClient m_client;
    WindowsWireGuardService* m_service = nullptr;
    std::atomic<int> m_state{Unknown};
    std::mutex m_adapterMutex;
    std::string m_adapterName;
    WireGuardDriver m_driver;
    // Declared last: destroyed first, and stopped in the destructor before that.
    Poco::Timer m_readTimer;
    Poco::Timer m_pollTimer;
};
