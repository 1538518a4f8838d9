#pragma once

#include "WireGuardDriverApi.h"

#include <Poco/SharedLibrary.h>

#include <cstdint>
#include <string>
#include <vector>

// The driver library "wireguard.dll", loaded from the application folder with all
// twelve entry points, or not at all.
class WireGuardDriver
{
public:
    static constexpr std::size_t ConfigurationBufferSize = 24000;

    WireGuardDriver();
    ~WireGuardDriver();

    WireGuardDriver(const WireGuardDriver&) = delete;
    WireGuardDriver& operator=(const WireGuardDriver&) = delete;

    bool isLoaded() const { return m_loaded; }
    // Why loading failed; empty when it did not.
    std::string loadError() const { return m_loadError; }
    // "major.minor"; "0.0" when no driver runs.
    std::string runningVersion() const;
    bool openAdapter(const std::string& name);
    struct PeerStatus
    {
        uint64_t received = 0;
        uint64_t sent = 0;
        // Nanoseconds since 1970; 0 before the first handshake.
        int64_t lastHandshake = 0;
    };

    // The first peer's totals and last handshake; zero without peers.
    bool readPeerStatus(PeerStatus* status);

private:
    void* entry(const std::string& name);

    Poco::SharedLibrary m_library;
    bool m_loaded = false;
    std::string m_loadError;
    WireGuardOpenAdapterFunc* m_openAdapter = nullptr;
    WireGuardCloseAdapterFunc* m_closeAdapter = nullptr;
    WireGuardGetRunningDriverVersionFunc* m_runningDriverVersion = nullptr;
    WireGuardGetConfigurationFunc* m_getConfiguration = nullptr;
    WIREGUARD_ADAPTER_HANDLE m_adapter = nullptr;
    std::vector<unsigned char> m_configuration;
};
