/*
 * Loads the driver library from the program's folder and checks every name in EntryNames before
 * taking any, keeping four entry points as typed pointers; if anything is missing it unloads and
 * keeps only the reason. openAdapter must succeed before readPeerStatus returns anything but
 * false. readPeerStatus reads the adapter's configuration into a reused buffer and takes the first
 * peer's totals only. The destructor closes that adapter.
 */
#include "WireGuardDriver.h"

#include "host/ProcessStatus.h"

#include <Poco/Exception.h>

#include <cstring>

namespace {

const char* const EntryNames[] = {
    "WireGuardCreateAdapter",
    "WireGuardOpenAdapter",
    "WireGuardCloseAdapter",
    "WireGuardGetAdapterLUID",
    "WireGuardGetRunningDriverVersion",
    "WireGuardDeleteDriver",
    "WireGuardSetLogger",
    "WireGuardSetAdapterLogging",
    "WireGuardGetAdapterState",
    "WireGuardSetAdapterState",
    "WireGuardGetConfiguration",
    "WireGuardSetConfiguration",
};

} // namespace

WireGuardDriver::WireGuardDriver() : m_configuration(ConfigurationBufferSize)
{
    try {
        // Only the application folder: a library found on a search path could be anyone's.
        m_library.load(host::currentProgramFolder() + "/wireguard.dll");
    } catch (const Poco::Exception& exception) {
        m_loadError = exception.displayText();
        // m_loaded stays false and every pointer stays null, so the other methods answer false or
        // "0.0" without touching the library.
        return;
    }
    for (const char* name : EntryNames) {
        if (!m_library.hasSymbol(name)) {
            m_loadError = std::string("missing entry point ") + name;
            // The library is unloaded so that one lacking any entry is not kept half-usable.
            m_library.unload();
            return;
        }
    }
    m_openAdapter = reinterpret_cast<WireGuardOpenAdapterFunc*>(entry("WireGuardOpenAdapter"));
    m_closeAdapter = reinterpret_cast<WireGuardCloseAdapterFunc*>(entry("WireGuardCloseAdapter"));
    m_runningDriverVersion =
        reinterpret_cast<WireGuardGetRunningDriverVersionFunc*>(entry("WireGuardGetRunningDriverVersion"));
    m_getConfiguration = reinterpret_cast<WireGuardGetConfigurationFunc*>(entry("WireGuardGetConfiguration"));
    m_loaded = true;
}

WireGuardDriver::~WireGuardDriver()
{
    if (m_adapter)
        m_closeAdapter(m_adapter);
}

void* WireGuardDriver::entry(const std::string& name)
{
    return m_library.getSymbol(name);
}

std::string WireGuardDriver::runningVersion() const
{
    // The third byte is the major and the lowest the minor: 0x00010002 gives "1.2".
    const uint32_t version = m_loaded ? m_runningDriverVersion() : 0;
    return std::to_string((version >> 16) & 0xff) + "." + std::to_string(version & 0xff);
}

bool WireGuardDriver::openAdapter(const std::string& name)
{
    if (!m_loaded)
        return false;
    m_adapter = m_openAdapter(name.c_str());
    return m_adapter != nullptr;
}

bool WireGuardDriver::readPeerStatus(PeerStatus* status)
{
    *status = PeerStatus();
    // This starts as the buffer's capacity; after the call it is compared as the length the driver
    // filled.
    uint32_t bytes = static_cast<uint32_t>(m_configuration.size());
    if (!m_adapter || !m_getConfiguration(m_adapter, m_configuration.data(), &bytes))
        return false;
    WIREGUARD_INTERFACE header;
    std::memcpy(&header, m_configuration.data(), sizeof header);
    // With no peer, or too few bytes for the header plus one peer, the method answers true with
    // the zeroed status.
    if (header.peersCount == 0 || bytes < sizeof(WIREGUARD_INTERFACE) + sizeof(WIREGUARD_PEER))
        return true;
    WIREGUARD_PEER peer;
    std::memcpy(&peer, m_configuration.data() + sizeof(WIREGUARD_INTERFACE), sizeof peer);
    status->received = peer.rxBytes;
    status->sent = peer.txBytes;
    status->lastHandshake = peer.lastHandshake;
    return true;
}
