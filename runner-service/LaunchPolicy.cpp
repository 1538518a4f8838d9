#include "LaunchPolicy.h"

#include "LaunchError.h"
#include "ServiceEnvironment.h"
#include "ServiceLog.h"

#include "host/CommandLine.h"

#include <Poco/Path.h>
#include <Poco/String.h>

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace VpnService {
namespace {

const std::string logPrefix = "[LaunchPolicy]";

} // namespace

LaunchPolicy::LaunchPolicy(const std::string& applicationFolder, const std::string& sharedDataFolder)
    : m_applicationFolder(applicationFolder),
      m_openVpn(std::filesystem::path(sharedDataFolder) / "openrunner-service.log")
{
}

LaunchCommand LaunchPolicy::authorize(const LaunchSpec& spec) const
{
    LaunchCommand command;
    const std::filesystem::path program =
        programInApplicationFolder(host::CommandLine::programPath(spec.path));
    command.program = program.string();
    for (const std::string& word : spec.arguments)
        command.arguments.push_back(host::CommandLine::receivedArgument(word));

    if (isOpenVpnLauncher(program)) {
        m_openVpn.checkArguments(command.arguments);
        std::string& config = command.arguments[OpenVpnPolicy::configArgument];
        // openvpn gets a copy that only the service can change, so the file
        // cannot be swapped between the check and openvpn reading it.
        command.privateFile = privateCopyOf(OpenVpnPolicy::readAllowedConfig(config));
        config = command.privateFile;
    }
    return command;
}

std::filesystem::path LaunchPolicy::programInApplicationFolder(const std::string& program) const
{
    // Symbolic links and ".." are resolved first: the real file must lie inside.
    std::error_code error;
    std::filesystem::path canonical;
    if (!program.empty() && program.find('\0') == std::string::npos)
        canonical = std::filesystem::weakly_canonical(program, error);
    if (canonical.empty() || error || !ServiceEnvironment::isInsideFolder(canonical, m_applicationFolder)) {
        ServiceLog::error(logPrefix + " Refused program outside the application folder: " + program);
        throw LaunchError("process is not allowed");
    }
    return canonical;
}

bool LaunchPolicy::isOpenVpnLauncher(const std::filesystem::path& program)
{
    return Poco::toLower(program.filename().string()) == "openvpn.exe";
}

std::string LaunchPolicy::privateCopyOf(const std::string& text)
{
    std::string name = Poco::Path::temp() + "orvane-openvpn-XXXXXX";
    const int descriptor = ::mkstemp(&name[0]);
    if (descriptor < 0)
        throw LaunchError::systemError("Cannot store the openvpn configuration", errno);

    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(descriptor, text.data() + written, text.size() - written);
        if (count <= 0) {
            const int code = count < 0 ? errno : EIO;
            ::close(descriptor);
            ::unlink(name.c_str());
            throw LaunchError::systemError("Cannot store the openvpn configuration", code);
        }
        written += static_cast<std::size_t>(count);
    }
    ::close(descriptor);
    return name;
}

} // namespace VpnService
