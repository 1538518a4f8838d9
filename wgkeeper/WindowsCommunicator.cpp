#include "WindowsCommunicator.h"

#include "ServiceLog.h"
#include "WireGuardService.h"

#include <atomic>

namespace ServiceLog = VpnService::ServiceLog;

namespace {

// Process-wide, as the service process runs one tunnel.
std::atomic<bool> adapterOpened{false};
std::atomic<bool> connectedSent{false};

} // namespace

const std::string WindowsCommunicator::NoAnswerText = "The server does not answer";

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

bool WindowsCommunicator::readPeerStatus(WireGuardDriver::PeerStatus* status)
{
    if (!adapterOpened) {
        if (!openAdapter())
            return false;
        adapterOpened = true;
    }
    return m_driver.readPeerStatus(status);
}

void WindowsCommunicator::poll(Poco::Timer&)
{
    if (m_gaveUp)
        return;
    if (!m_polled) {
        m_firstPoll.update();
        m_polled = true;
    }
    WireGuardDriver::PeerStatus status;
    const bool read = readPeerStatus(&status);
    if (!connectedSent) {
        if (!read || status.lastHandshake == 0) {
            if (m_firstPoll.isElapsed(HandshakeTimeoutMs * 1000))
                giveUp();
            return;
        }
        sendState(Connected);
        connectedSent = true;
        pollSlowly();
    }
    if (read)
        reportCounters(status);
}

void WindowsCommunicator::reportCounters(const WireGuardDriver::PeerStatus& status)
{
    sendLine(">BYTECOUNT", std::to_string(status.received) + " B, " + std::to_string(status.sent) + " B", false);
}

void WindowsCommunicator::giveUp()
{
    m_gaveUp = true;
    ServiceLog::error(logPrefix() + " No handshake with the server in "
                      + std::to_string(HandshakeTimeoutMs / 1000) + " s, ending the tunnel");
    sendState(Error, NoAnswerText);
    service()->stop();
}
