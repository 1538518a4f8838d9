/*
 * Derives the shared data and configuration folder paths from the host's program data folder,
 * decides whether a path lies inside a folder once both are resolved, and formats the POCO library
 * version.
 */
#include "ServiceEnvironment.h"

#include "host/HostEnvironment.h"

#include <Poco/Environment.h>

namespace ServiceEnvironment {

std::string sharedDataFolder()
{
    return host::programDataFolder() + "/Orvane VPN";
}

std::string configFolder(const std::string& sharedDataFolder)
{
    return sharedDataFolder + "/config";
}

std::filesystem::path resolvedPath(const std::filesystem::path& path)
{
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    // The error_code overload reports a failure instead of throwing, and the path then falls back
    // to lexical normalization.
    return error ? path.lexically_normal() : canonical;
}

bool isInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    // An empty path or one holding a NUL character is never inside any folder.
    if (path.empty() || path.native().find('\0') != std::string::npos)
        return false;
    // The trailing separator keeps a sibling such as "config2" from matching "config", and the
    // strict size check below rejects the folder itself.
    const std::string folderText = resolvedPath(folder).string() + "/";
    const std::string candidate = resolvedPath(path).string();
    return candidate.size() > folderText.size() && candidate.compare(0, folderText.size(), folderText) == 0;
}

std::string pocoVersion()
{
    const unsigned version = Poco::Environment::libraryVersion();
    return std::to_string((version >> 24) & 0xFF) + "." + std::to_string((version >> 16) & 0xFF) + "." +
           std::to_string((version >> 8) & 0xFF);
}

} // namespace ServiceEnvironment
