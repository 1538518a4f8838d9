// "tunnel.dll": runs the WireGuard tunnel that a configuration file describes, as
// the service the calling process is.

#include "Tunnel.h"

#include <cstdlib>

namespace {

// The emulated service control manager names the service in the environment of
// each service process it starts.
bool isServiceProcess()
{
    const char* name = std::getenv("WINHOST_SERVICE_NAME");
    return name && *name;
}

} // namespace

extern "C" __attribute__((visibility("default"))) bool WireGuardTunnelService(const char* configPath)
{
    if (!configPath || !isServiceProcess())
        return false;
    Tunnel tunnel(configPath);
    return tunnel.run();
}
