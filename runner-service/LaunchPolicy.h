#pragma once

#include "HelperArgumentPolicy.h"
#include "LaunchCommand.h"
#include "LaunchSpec.h"
#include "OpenVpnPolicy.h"

#include <filesystem>
#include <string>

namespace VpnService {

// Decides what the client may start with the service's rights: the openvpn
// launcher and the helper programs of the service's own application folder, each
// only with the arguments and the files the client uses. Every other program of
// the folder (the stealth wrapper, the DNS proxy, the service itself, the setup
// tool, the stand-ins) is refused.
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
    void authorizeOpenVpn(LaunchCommand& command) const;
    static std::string privateCopyOf(const std::string& text);

    std::filesystem::path m_applicationFolder;
    OpenVpnPolicy m_openVpn;
    HelperArgumentPolicy m_helpers;
};

} // namespace VpnService
