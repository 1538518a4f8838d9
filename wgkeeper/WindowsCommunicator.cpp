#include "WindowsCommunicator.h"

#include "ServiceLog.h"

#include <atomic>

namespace ServiceLog = VpnService::ServiceLog;

namespace {

// Process-wide, as the service process runs one tunnel.
std::atomic<bool> adapterOpened{false};
std::atomic<bool> connectedSent{false};

} // namespace

WindowsCommunicator::WindowsCommunicator(int port, WireGuardService* service)
    : Communicator(port, service)
{
}

WindowsCommunicator::~WindowsCommunicator()
{
    stopTimers();
}

void WindowsCommunicator::setAdapterName(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_adapterMutex);
    m_adapterName = name;
}

bool WindowsCommunicator::openAdapter()
{
    if (!m_driver.isLoaded()) {
        ServiceLog::error(logPrefix() + " Failed to initialize WireGuardNT, error '" + m_driver.loadError() + "'");
        return false;
    }
    const std::string version = m_driver.runningVersion();
    if (version == "0.0") {
        ServiceLog::error(logPrefix() + " Driver version is empty");
        return false;
    }
    ServiceLog::information(logPrefix() + " WireGuardNT " + version + " loaded");
    std::lock_guard<std::mutex> lock(m_adapterMutex);
    if (!m_driver.openAdapter(m_adapterName)) {
        ServiceLog::error(logPrefix() + " Can't open adapter '" + m_adapterName + "'");
        return false;
    }
    return true;
}

void WindowsCommunicator::poll(Poco::Timer&)
{
    if (!adapterOpened) {
        if (!openAdapter())
            return;
        adapterOpened = true;
    }
    uint64_t received = 0;
    uint64_t sent = 0;
    if (!m_driver.readCounters(&received, &sent))
        return;
    if (!connectedSent) {
        sendState(Connected);
        connectedSent = true;
    }
    sendLine(">BYTECOUNT", std::to_string(received) + " B, " + std::to_string(sent) + " B", false);
}
