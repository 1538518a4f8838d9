#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace VpnService {

// The argument forms in which the client starts the helper programs of the
// application folder. Anything else would hand a local caller the helpers'
// root rights for purposes the client never has.
class HelperArgumentPolicy
{
public:
    // configFolder: the shared folder the client writes tunnel configurations to.
    explicit HelperArgumentPolicy(const std::filesystem::path& configFolder);

    // Whether the program, by its file name, may start with these arguments. A
    // configuration path is replaced by the checked, canonical one.
    bool allows(const std::string& fileName, std::vector<std::string>& arguments) const;

private:
    bool allowsWireGuard(std::vector<std::string>& arguments) const;
    bool checkConfiguration(std::string& path) const;
    static bool allowsKillSwitch(const std::vector<std::string>& arguments);
    static bool allowsDns(const std::vector<std::string>& arguments);
    static bool allowsAdapterTool(const std::vector<std::string>& arguments);

    std::filesystem::path m_configFolder;
};

} // namespace VpnService
