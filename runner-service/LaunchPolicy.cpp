/*
 * Turns a client's process request into the command the service may start. authorize resolves the
 * program to its real path inside the application folder and unquotes every argument. An openvpn
 * launcher then goes through OpenVpnPolicy; any other program goes through HelperArgumentPolicy,
 * unless TestSwitches accepts its file name. Each refusal is logged and thrown as a LaunchError.
 */
#include "LaunchPolicy.h"

#include "LaunchError.h"
#include "ServiceEnvironment.h"
#include "ServiceLog.h"
#include "TestSwitches.h"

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

// openvpn may only log to openrunner-service.log in the shared data folder; the helpers'
// configurations are checked against the config folder derived from that same folder.
LaunchPolicy::LaunchPolicy(const std::string& applicationFolder, const std::string& sharedDataFolder)
    : m_applicationFolder(applicationFolder),
      m_openVpn(std::filesystem::path(sharedDataFolder) / "openrunner-service.log"),
      m_helpers(ServiceEnvironment::configFolder(sharedDataFolder))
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

    const std::string fileName = program.filename().string();
    // The checks may rewrite command.arguments: helpers get a canonical configuration path, and
    // openvpn gets the checked log and a private configuration copy.
    if (isOpenVpnLauncher(program)) {
        authorizeOpenVpn(command);
    } else if (!TestSwitches::startsWithAnyArguments(fileName) &&
               !m_helpers.allows(fileName, command.arguments)) {
        ServiceLog::error(logPrefix + " Refused program or arguments: " + command.program);
        throw LaunchError("process is not allowed");
    }
    return command;
}

void LaunchPolicy::authorizeOpenVpn(LaunchCommand& command) const
{
    // This throws unless there are exactly nine arguments in the fixed form, so both indexes below
    // are in range.
    m_openVpn.checkArguments(command.arguments);
    // openvpn gets what was checked, never the caller's paths again: a link
    // swapped in after the check would lead it elsewhere. The configuration is a
    // copy that only the service can change.
    command.arguments[OpenVpnPolicy::logArgument] = m_openVpn.logFile().string();
    std::string& config = command.arguments[OpenVpnPolicy::configArgument];
    // readAllowedConfig throws before any copy exists, so a refused configuration leaves no file
    // behind.
    command.privateFile = privateCopyOf(OpenVpnPolicy::readAllowedConfig(config));
    config = command.privateFile;
}

std::filesystem::path LaunchPolicy::programInApplicationFolder(const std::string& program) const
{
    // Symbolic links and ".." are resolved first: the real file must lie inside.
    std::error_code error;
    std::filesystem::path canonical;
    // An empty path or one with an embedded NUL leaves canonical empty and is refused.
    // weakly_canonical accepts a missing last part, so existence is left to the start.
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
    // mkstemp writes the generated name into the buffer and creates the file exclusively, so name
    // then holds the real path.
    const int descriptor = ::mkstemp(&name[0]);
    if (descriptor < 0)
        throw LaunchError::systemError("Cannot store the openvpn configuration", errno);

    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(descriptor, text.data() + written, text.size() - written);
        if (count <= 0) {
            // A write that returns 0 sets no errno, so EIO is reported. The half-written copy is
            // removed before throwing.
            const int code = count < 0 ? errno : EIO;
            ::close(descriptor);
            ::unlink(name.c_str());
            throw LaunchError::systemError("Cannot store the openvpn configuration", code);
        }
        written += static_cast<std::size_t>(count);
    }
    ::close(descriptor);
    // The caller now owns this file and must remove it when the start fails or the process ends.
    return name;
}

} // namespace VpnService
