#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace VpnService {

// How the service may start the openvpn launcher: with the command line the
// client builds, and a configuration made only of the directives the client
// writes, with the inline key and CA blocks. Anything else could make openvpn run
// scripts, load plugins or write files with the service's rights.
class OpenVpnPolicy
{
public:
    explicit OpenVpnPolicy(const std::filesystem::path& logFile);

    // Throws LaunchError unless the arguments are "--config" FILE "--management"
    // "127.0.0.1" PORT "--management-query-passwords" "--management-client"
    // "--log-append" and the shared openvpn log.
    void checkArguments(const std::vector<std::string>& arguments) const;

    // Reads a configuration file and returns its text when every line is allowed;
    // throws LaunchError otherwise. The error never quotes the file.
    static std::string readAllowedConfig(const std::string& path);

    // The number of the first line that is not allowed, 0 when all are.
    static std::size_t firstRefusedLine(const std::string& text);

    // The log file openvpn appends to, links resolved.
    const std::filesystem::path& logFile() const { return m_logFile; }

    // Where the configuration FILE and the log file stand in the arguments.
    static const std::size_t configArgument = 1;
    static const std::size_t logArgument = 8;

private:
    static bool isAllowedDirective(const std::string& line);

    std::filesystem::path m_logFile;
};

} // namespace VpnService
