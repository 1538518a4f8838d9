#pragma once

#include <stdexcept>
#include <string>

namespace VpnService {

// A process request that was refused or could not be started. The message is the
// text the client receives in its error line.
class LaunchError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;

    // The form of a start that failed in the system: the launcher's message, the
    // system error code and the system's text for it.
    static LaunchError systemError(const std::string& message, int code);
};

} // namespace VpnService
