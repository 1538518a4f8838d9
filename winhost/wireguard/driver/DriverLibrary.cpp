// "wireguard.dll": the driver interface over wireguard-go. An adapter is the
// interface of that name; its configuration is read over the control socket.

#include "UapiSocket.h"
#include "WireGuardDriverApi.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#define WIREGUARD_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Reported as the running driver's version: wireguard-go speaks the same protocol.
const uint32_t DriverVersion = (1u << 16) | 0u;

struct Adapter
{
    std::string name;
};

Adapter* adapterOf(WIREGUARD_ADAPTER_HANDLE handle)
{
    return static_cast<Adapter*>(handle);
}

uint64_t number(const std::string& text)
{
    return std::strtoull(text.c_str(), nullptr, 10);
}

// The "get=1" answer as an interface record and one record per peer.
std::vector<unsigned char> configurationRecords(const std::string& answer)
{
    WIREGUARD_INTERFACE interface = {};
    std::vector<WIREGUARD_PEER> peers;
    std::istringstream lines(answer);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key == "public_key") {
            peers.push_back(WIREGUARD_PEER{});
        } else if (key == "listen_port") {
            interface.listenPort = static_cast<uint16_t>(number(value));
        } else if (!peers.empty()) {
            WIREGUARD_PEER& peer = peers.back();
            if (key == "rx_bytes")
                peer.rxBytes = number(value);
            else if (key == "tx_bytes")
                peer.txBytes = number(value);
            else if (key == "last_handshake_time_sec")
                peer.lastHandshake += static_cast<int64_t>(number(value)) * 1000000000;
            else if (key == "last_handshake_time_nsec")
                peer.lastHandshake += static_cast<int64_t>(number(value));
            else if (key == "persistent_keepalive_interval")
                peer.persistentKeepalive = static_cast<uint16_t>(number(value));
            else if (key == "allowed_ip")
                ++peer.allowedIpsCount;
        }
    }
    interface.peersCount = static_cast<uint32_t>(peers.size());
    std::vector<unsigned char> records(sizeof interface + peers.size() * sizeof(WIREGUARD_PEER));
    std::memcpy(records.data(), &interface, sizeof interface);
    if (!peers.empty())
        std::memcpy(records.data() + sizeof interface, peers.data(), peers.size() * sizeof(WIREGUARD_PEER));
    return records;
}

} // namespace

WIREGUARD_EXPORT WIREGUARD_ADAPTER_HANDLE WireGuardCreateAdapter(const char*, const char*, const void*)
{
    // Adapters come with the tunnel library's wireguard-go.
    errno = ENOTSUP;
    return nullptr;
}

WIREGUARD_EXPORT WIREGUARD_ADAPTER_HANDLE WireGuardOpenAdapter(const char* name)
{
    struct stat info;
    if (!name || ::stat(Uapi::socketPath(name).c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) {
        errno = ENOENT;
        return nullptr;
    }
    return new Adapter{name};
}

WIREGUARD_EXPORT void WireGuardCloseAdapter(WIREGUARD_ADAPTER_HANDLE adapter)
{
    delete adapterOf(adapter);
}

WIREGUARD_EXPORT void WireGuardGetAdapterLUID(WIREGUARD_ADAPTER_HANDLE, uint64_t* luid)
{
    if (luid)
        *luid = 0;
}

WIREGUARD_EXPORT uint32_t WireGuardGetRunningDriverVersion()
{
    return DriverVersion;
}

WIREGUARD_EXPORT bool WireGuardDeleteDriver()
{
    errno = ENOTSUP;
    return false;
}

WIREGUARD_EXPORT void WireGuardSetLogger(WireGuardLoggerCallback*) {}

WIREGUARD_EXPORT bool WireGuardSetAdapterLogging(WIREGUARD_ADAPTER_HANDLE, int)
{
    return true;
}

WIREGUARD_EXPORT bool WireGuardGetAdapterState(WIREGUARD_ADAPTER_HANDLE adapter,
                                               WIREGUARD_ADAPTER_STATE* state)
{
    std::string answer;
    const bool reachable = adapter && Uapi::transact(adapterOf(adapter)->name, "get=1\n\n", &answer);
    if (state)
        *state = reachable ? WIREGUARD_ADAPTER_STATE_UP : WIREGUARD_ADAPTER_STATE_DOWN;
    return reachable;
}

WIREGUARD_EXPORT bool WireGuardSetAdapterState(WIREGUARD_ADAPTER_HANDLE, WIREGUARD_ADAPTER_STATE)
{
    errno = ENOTSUP;
    return false;
}

WIREGUARD_EXPORT bool WireGuardGetConfiguration(WIREGUARD_ADAPTER_HANDLE adapter, void* configuration,
                                                uint32_t* bytes)
{
    std::string answer;
    if (!adapter || !bytes || !Uapi::transact(adapterOf(adapter)->name, "get=1\n\n", &answer) ||
        Uapi::answerErrno(answer) != 0) {
        errno = EIO;
        return false;
    }
    const std::vector<unsigned char> records = configurationRecords(answer);
    const bool fits = configuration && *bytes >= records.size();
    *bytes = static_cast<uint32_t>(records.size());
    if (!fits) {
        errno = ERANGE;
        return false;
    }
    std::memcpy(configuration, records.data(), records.size());
    return true;
}

WIREGUARD_EXPORT bool WireGuardSetConfiguration(WIREGUARD_ADAPTER_HANDLE, const void*, uint32_t)
{
    // The tunnel library configures the device itself, from its file.
    errno = ENOTSUP;
    return false;
}
