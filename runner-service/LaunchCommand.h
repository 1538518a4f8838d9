#pragma once

#include <string>
#include <vector>

namespace VpnService {

// What the system actually starts for a request: the program's absolute path and
// the arguments it receives, quote characters already resolved.
struct LaunchCommand
{
    std::string program;
    std::vector<std::string> arguments;
    // A copy of a checked file that belongs to the service; the process reads it
    // instead of the caller's file. Empty when there is none.
    std::string privateFile;
};

} // namespace VpnService
