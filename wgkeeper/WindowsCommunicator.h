#pragma once

#include "Communicator.h"
#include "WireGuardDriver.h"

#include <mutex>
#include <string>

// Reads the tunnel's counters through the driver library "wireguard.dll".
class WindowsCommunicator : public Communicator
{
public:
    WindowsCommunicator(int port, WireGuardService* service);
    ~WindowsCommunicator() override;

    void setAdapterName(const std::string& name);
    void poll(Poco::Timer& timer) override;

private:
    bool openAdapter();

    std::mutex m_adapterMutex;
    std::string m_adapterName;
    WireGuardDriver m_driver;
};
