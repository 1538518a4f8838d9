#pragma once

#include <string>
#include <vector>

namespace VpnService {

// One process request as the client wrote it. Quote characters stay in the
// texts: they are part of the duplicate check and of the reported process name.
struct LaunchSpec
{
    std::string path;
    std::vector<std::string> arguments;

    bool operator==(const LaunchSpec& other) const
    {
        return path == other.path && arguments == other.arguments;
    }

    // The name replies carry: the file name without directory and extension. The
    // quotes of a quoted path fall into the parts removed, so "C:/x/openvpn.exe"
    // with its quotes gives openvpn.
    std::string processName() const
    {
        const std::size_t separator = path.find_last_of("/\\");
        const std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
        return name.substr(0, name.rfind('.'));
    }
};

} // namespace VpnService
