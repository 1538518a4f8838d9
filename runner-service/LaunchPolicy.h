#pragma once

#include "LaunchCommand.h"
#include "LaunchSpec.h"
#include "OpenVpnPolicy.h"

#include <filesystem>
#include <string>

namespace VpnService {

// Decides what a caller of the command channel may start with the service's
// rights: the programs of the service's own application folder, and the openvpn
// launcher only with the arguments and the configuration the client uses.
class LaunchPolicy
{
public:
    LaunchPolicy(const std::string& applicationFolder, const std::string& sharedDataFolder);

    // Turns a request into the command to start; throws LaunchError when the
    // request is refused. Whether the program exists is left to the start.
    LaunchCommand authorize(const LaunchSpec& spec) const;

private:
    std::filesystem::path programInApplicationFolder(const std::string& program) const;
    static bool isOpenVpnLauncher(const std::filesystem::path& program);
    static std::string privateCopyOf(const std::string& text);

    std::filesystem::path m_applicationFolder;
    OpenVpnPolicy m_openVpn;
};

} // namespace VpnService
