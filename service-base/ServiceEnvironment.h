#pragma once

#include <filesystem>
#include <string>

// What the two service programs share about where they run.
namespace ServiceEnvironment {

// The machine-wide shared data folder: the common application data folder + "/Orvane VPN".
std::string sharedDataFolder();

// The folder inside the shared data folder where the client writes the tunnel
// configurations, the one part of it that users may write.
std::string configFolder(const std::string& sharedDataFolder);

// The path with its links and ".." resolved, as far as it exists; lexically
// normal when it cannot be resolved.
std::filesystem::path resolvedPath(const std::filesystem::path& path);

// Whether path, its links and ".." resolved, names something strictly inside
// folder (resolved the same way). These services run with full rights: only
// files inside their own folders may be run or deleted.
bool isInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder);

// The version of the POCO libraries the program runs with, "major.minor.patch".
std::string pocoVersion();

} // namespace ServiceEnvironment
