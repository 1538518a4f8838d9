/*
 * Runs as the service process. initialize points the log at the shared data folder before anything
 * is logged, and the option callbacks record the configuration path and port. main then checks
 * that the log can be written and that the configuration file exists inside the shared config
 * folder before handing it to WindowsWireGuardService. The tunnel runs only when --run was given,
 * and main returns Ok either way once the service object is gone.
 */
#include "WireGuardServiceApplication.h"

#include "ProgramExit.h"
#include "ServiceEnvironment.h"
#include "ServiceLog.h"
#include "WindowsWireGuardService.h"

#include <Poco/File.h>
#include <Poco/Format.h>
#include <Poco/NumberParser.h>
#include <Poco/Path.h>
#include <Poco/Util/Option.h>
#include <Poco/Util/OptionCallback.h>
#include <Poco/Util/OptionSet.h>

#include <fstream>
#include <iostream>

using Poco::Util::Option;
using Poco::Util::OptionCallback;

const std::string WireGuardServiceApplication::LogPrefix = "[ServiceApplication]";

std::string WireGuardServiceApplication::logPath()
{
    return ServiceEnvironment::sharedDataFolder() + "/wireguard-windows-service.log";
}

void WireGuardServiceApplication::initialize(Poco::Util::Application& self)
{
    m_logPath = logPath();
    ServiceLog::setPath(m_logPath);
    loadConfiguration();
    ServerApplication::initialize(self);
}

// "--add" and "--remove" are roles of the program entry; they never reach here.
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
    options.addOption(Option("port", "p", "Management port")
                          .required(false)
                          .repeatable(false)
                          .argument("config file")
                          .callback(OptionCallback<WireGuardServiceApplication>(
                              this, &WireGuardServiceApplication::handlePort)));
}

void WireGuardServiceApplication::handleRun(const std::string&, const std::string& value)
{
    m_runRequested = true;
    m_configPath = value;
}

void WireGuardServiceApplication::handlePort(const std::string&, const std::string& value)
{
    // A value that is not a number throws here, and the exception reaches the handlers in
    // runServiceApplication, which log it. Without --port, m_port stays 0.
    m_port = Poco::NumberParser::parse(value);
}

int WireGuardServiceApplication::main(const std::vector<std::string>&)
{
    // The file is opened in append mode only to prove it can be written, creating it if absent;
    // nothing is written through this stream. On failure, standard error is the only place left to
    // report.
    if (!std::ofstream(m_logPath, std::ios::app)) {
        std::cerr << Poco::format("Fatal error, cannot open file: '%s'\n", m_logPath);
        return ProgramExit::LogNotWritable;
    }
    ServiceLog::information(Poco::format(
        "%s %s", LogPrefix, "WireGuard service, POCO version " + ServiceEnvironment::pocoVersion()));
    ServiceLog::information(Poco::format("%s Log file: %s", LogPrefix, m_logPath));
    ServiceLog::information(
        Poco::format("%s Working directory '%s'", LogPrefix, config().getString("application.dir", "")));

    // The path in the system's own form.
    m_configPath = Poco::Path(m_configPath).toString();
    // Existence is checked first so that a missing file gets its own message; isSharedConfigFile
    // below would refuse it too, since it requires a regular file.
    if (!Poco::File(m_configPath).exists()) {
        ServiceLog::error(Poco::format("%s Config file '%s' does not exist!", LogPrefix, m_configPath));
        return ProgramExit::UnusableConfiguration;
    }
    // This process runs as the service: it takes only the client's own files.
    if (!WindowsWireGuardService::isSharedConfigFile(m_configPath)) {
        ServiceLog::error(
            Poco::format("%s Config file '%s' is not in the shared config folder!", LogPrefix, m_configPath));
        return ProgramExit::UnusableConfiguration;
    }

    ServiceLog::information(Poco::format("%s Config: '%s'", LogPrefix, m_configPath));
    {
        // The inner scope ends the service, and with it the communicator's timers, before
        // "Stopped" is logged.
        WindowsWireGuardService service(m_configPath, m_port);
        if (m_runRequested)
            service.run();
    }
    ServiceLog::information(Poco::format("%s Stopped", LogPrefix));
    return ProgramExit::Ok;
}
