#pragma once

#include "Communicator.h"
#include "WireGuardDriver.h"

#include <Poco/Clock.h>

#include <mutex>
#include <string>

// Reads the tunnel's counters through the driver library "wireguard.dll".
class WindowsCommunicator : public Communicator
{
public:
    // A server that has not shaken hands by then is taken for one that never will:
    // WireGuard retries its handshake every 5 s.
    static constexpr long HandshakeTimeoutMs = 15000;
    static const std::string NoAnswerText;

    WindowsCommunicator(int port, WireGuardService* service);
    ~WindowsCommunicator() override;

    void setAdapterName(const std::string& name);
    void poll(Poco::Timer& timer) override;

private:
    bool openAdapter();
    bool readPeerStatus(WireGuardDriver::PeerStatus* status);
    void reportCounters(const WireGuardDriver::PeerStatus& status);
    // No handshake in time: the client hears an error and the tunnel ends.
    void giveUp();

    std::mutex m_adapterMutex;
    std::string m_adapterName;
    WireGuardDriver m_driver;
    // Used by the timer's thread only.
    Poco::Clock m_firstPoll;
    bool m_polled = false;
    bool m_gaveUp = false;
};
