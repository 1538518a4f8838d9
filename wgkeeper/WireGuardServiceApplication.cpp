#include "WireGuardServiceApplication.h"

#include "ServiceLog.h"
#include "WindowsWireGuardService.h"
#include "host/HostEnvironment.h"

#include <Poco/File.h>
#include <Poco/Format.h>
#include <Poco/NumberParser.h>
#include <Poco/Path.h>
#include <Poco/Util/IntValidator.h>
#include <Poco/Util/Option.h>
#include <Poco/Util/OptionCallback.h>
#include <Poco/Util/OptionSet.h>
#include <Poco/Version.h>

#include <fstream>
#include <iostream>

namespace ServiceLog = VpnService::ServiceLog;
using Poco::Util::Option;
using Poco::Util::OptionCallback;

const std::string WireGuardServiceApplication::LogPrefix = "[ServiceApplication]";

namespace {

std::string pocoVersion()
{
    const unsigned version = POCO_VERSION;
    return Poco::format("%u.%u.%u", version >> 24, (version >> 16) & 0xff, (version >> 8) & 0xff);
}

} // namespace

std::string WireGuardServiceApplication::logPath()
{
    return host::programDataFolder() + "/Orvane VPN/wireguard-windows-service.log";
}

void WireGuardServiceApplication::initialize(Poco::Util::Application& self)
{
    m_logPath = logPath();
    ServiceLog::setPath(m_logPath);
    loadConfiguration();
    ServerApplication::initialize(self);
}

// The framework's own options are left out: "--pidfile" deletes any file at the
// end, with the service's rights.
void WireGuardServiceApplication::defineOptions(Poco::Util::OptionSet& options)
{
    options.addOption(Option("run", "r", "Run service")
                          .required(false)
                          .repeatable(false)
                          .argument("config file")
                          .callback(OptionCallback<WireGuardServiceApplication>(
                              this, &WireGuardServiceApplication::handleRun)));
    options.addOption(Option("add", "a", "Load config file from given file")
                          .required(false)
                          .repeatable(false)
                          .argument("config file")
                          .callback(OptionCallback<WireGuardServiceApplication>(
                              this, &WireGuardServiceApplication::handleAdd)));
    options.addOption(Option("port", "p", "Management port")
                          .required(false)
                          .repeatable(false)
                          .argument("config file")
                          .callback(OptionCallback<WireGuardServiceApplication>(
                              this, &WireGuardServiceApplication::handlePort)));
    // "r" again, as for run: the long names are what callers use.
    options.addOption(Option("remove", "r", "Remove config file and stop service")
                          .required(false)
                          .repeatable(false)
                          .argument("config file")
                          .callback(OptionCallback<WireGuardServiceApplication>(
                              this, &WireGuardServiceApplication::handleRemove)));
}

void WireGuardServiceApplication::handleRun(const std::string&, const std::string& value)
{
    m_mode = Run;
    m_configPath = value;
}

void WireGuardServiceApplication::handleAdd(const std::string&, const std::string& value)
{
    m_mode = Add;
    m_configPath = value;
}

void WireGuardServiceApplication::handlePort(const std::string&, const std::string& value)
{
    m_port = Poco::NumberParser::parse(value);
}

void WireGuardServiceApplication::handleRemove(const std::string&, const std::string& value)
{
    m_mode = Remove;
    m_configPath = value;
}

int WireGuardServiceApplication::main(const std::vector<std::string>&)
{
    if (!std::ofstream(m_logPath, std::ios::app)) {
        std::cerr << Poco::format("Fatal error, cannot open file: '%s'\n", m_logPath);
        return 77;
    }
    ServiceLog::information(Poco::format("%s %s", LogPrefix, "WireGuard service, POCO version " + pocoVersion()));
    ServiceLog::information(Poco::format("%s Log file: %s", LogPrefix, m_logPath));
    ServiceLog::information(
        Poco::format("%s Working directory '%s'", LogPrefix, config().getString("application.dir", "")));

    m_configPath = Poco::Path(m_configPath).toString(Poco::Path::PATH_WINDOWS);
    if (!Poco::File(Poco::Path(m_configPath, Poco::Path::PATH_WINDOWS).toString(Poco::Path::PATH_UNIX)).exists()) {
        ServiceLog::error(Poco::format("%s Config file '%s' does not exist!", LogPrefix, m_configPath));
        return 78;
    }
    const std::string unixPath = Poco::Path(m_configPath, Poco::Path::PATH_WINDOWS).toString(Poco::Path::PATH_UNIX);
    // This process runs as the service: it takes only the client's own files.
    if (!WindowsWireGuardService::isSharedConfigFile(unixPath)) {
        ServiceLog::error(Poco::format("%s Config file '%s' is not in the shared config folder!", LogPrefix,
                                       m_configPath));
        return 78;
    }

    ServiceLog::information(Poco::format("%s Config: '%s'", LogPrefix, m_configPath));
    {
        WindowsWireGuardService service(unixPath, m_port);
        if (m_mode == Run)
            service.run();
    }
    ServiceLog::information(Poco::format("%s Stopped", LogPrefix));
    return 0;
}
