#pragma once

// The driver library "wireguard.dll": its entry points and the configuration
// layout that WireGuardGetConfiguration fills. Shared by the library and its
// callers; every entry point is a plain C function looked up by name.

#include <cstdint>

extern "C" {

typedef void* WIREGUARD_ADAPTER_HANDLE;

enum WIREGUARD_ADAPTER_STATE { WIREGUARD_ADAPTER_STATE_DOWN = 0, WIREGUARD_ADAPTER_STATE_UP = 1 };

// The buffer holds one interface record followed by its peers' records.
struct WIREGUARD_INTERFACE
{
    uint32_t flags;
    uint16_t listenPort;
    uint32_t peersCount;
};

struct WIREGUARD_PEER
{
    uint32_t flags;
    uint8_t publicKey[32];
    uint16_t persistentKeepalive;
    uint64_t txBytes;
    uint64_t rxBytes;
    // Nanoseconds since 1970; 0 before the first handshake.
    int64_t lastHandshake;
    uint32_t allowedIpsCount;
};

typedef WIREGUARD_ADAPTER_HANDLE WireGuardCreateAdapterFunc(const char* name, const char* tunnelType,
                                                            const void* requestedGuid);
typedef WIREGUARD_ADAPTER_HANDLE WireGuardOpenAdapterFunc(const char* name);
typedef void WireGuardCloseAdapterFunc(WIREGUARD_ADAPTER_HANDLE adapter);
typedef void WireGuardGetAdapterLuidFunc(WIREGUARD_ADAPTER_HANDLE adapter, uint64_t* luid);
// Major version in bits 16 to 23, minor in bits 0 to 7; 0 when no driver runs.
typedef uint32_t WireGuardGetRunningDriverVersionFunc();
typedef bool WireGuardDeleteDriverFunc();
typedef void WireGuardLoggerCallback(int level, uint64_t timestamp, const char* message);
typedef void WireGuardSetLoggerFunc(WireGuardLoggerCallback* callback);
typedef bool WireGuardSetAdapterLoggingFunc(WIREGUARD_ADAPTER_HANDLE adapter, int state);
typedef bool WireGuardGetAdapterStateFunc(WIREGUARD_ADAPTER_HANDLE adapter, WIREGUARD_ADAPTER_STATE* state);
typedef bool WireGuardSetAdapterStateFunc(WIREGUARD_ADAPTER_HANDLE adapter, WIREGUARD_ADAPTER_STATE state);
// bytes: the buffer's size in; the size needed out. Fails with ERANGE when it is too small.
typedef bool WireGuardGetConfigurationFunc(WIREGUARD_ADAPTER_HANDLE adapter, void* configuration,
                                           uint32_t* bytes);
typedef bool WireGuardSetConfigurationFunc(WIREGUARD_ADAPTER_HANDLE adapter, const void* configuration,
                                           uint32_t bytes);

} // extern "C"
