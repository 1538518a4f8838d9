/*
 * Builds a launch error whose text adds the system error code and the system's own description of
 * it.
 */
#include "LaunchError.h"

#include <system_error>

namespace VpnService {

LaunchError LaunchError::systemError(const std::string& message, int code)
{
    const std::string text = std::system_category().message(code);
    return LaunchError(message + "; code: " + std::to_string(code) + "; msg:" + text);
}

} // namespace VpnService
