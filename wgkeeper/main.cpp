// wgkeeper: the WireGuard tunnel service program. "--add" and "--remove" install
// and remove the tunnel's service; "--run" is the service process itself.

#include "ProgramExit.h"
#include "ServiceLog.h"
#include "TunnelLog.h"
#include "WindowsWireGuardService.h"
#include "WireGuardServiceApplication.h"

#include "host/HostEnvironment.h"

#include <Poco/Exception.h>
#include <Poco/Format.h>
#include <Poco/NumberParser.h>

#include <string>

namespace {

int runServiceApplication(int argc, char** argv)
{
    int result = ProgramExit::InternalError;
    try {
        WireGuardServiceApplication application;
        // Set before the options are read, so that a bad option is logged too;
        // after the application object, whose construction resets the loggers.
        ServiceLog::setPath(WireGuardServiceApplication::logPath());
        // init here rather than inside run(argc, argv), which would answer a bad
        // option itself: an unknown option ends with the error line below.
        application.init(argc, argv);
        result = static_cast<Poco::Util::Application&>(application).run();
    } catch (const Poco::Exception& exception) {
        ServiceLog::error(Poco::format("%s Error: %s", std::string("[Main]"), exception.displayText()));
    } catch (const std::exception& exception) {
        ServiceLog::error(Poco::format("%s Error: %s", std::string("[Main]"), std::string(exception.what())));
    }
    ServiceLog::information("[Main] Finished");
    return result;
}

// "--add" and "--remove" end with 0 whatever happens: the client learns the
// tunnel's fate from the status link.
int addService(int argc, char** argv)
{
    if (argc != 5) {
        TunnelLog::error("Wrong arguments!");
        return ProgramExit::Ok;
    }
    int port = 0;
    if (!Poco::NumberParser::tryParse(argv[4], port) || port <= 0 || port > 65535) {
        TunnelLog::error("Wrong management port '" + std::string(argv[4]) + "'!");
        return ProgramExit::Ok;
    }
    WindowsWireGuardService(argv[2], port).add();
    return ProgramExit::Ok;
}

int removeService(char** argv)
{
    WindowsWireGuardService(argv[2], 0).remove();
    return ProgramExit::Ok;
}

} // namespace

int main(int argc, char** argv)
{
    host::initializeProcessEnvironment();
    // The first two arguments are read unconditionally on Windows; here a short
    // command line is the same mistake as an unknown role.
    const std::string role = argc >= 2 ? argv[1] : std::string();
    if (role == "--run" && argc >= 3)
        return runServiceApplication(argc, argv);
    if (role == "--add" && argc >= 3)
        return addService(argc, argv);
    if (role == "--remove" && argc >= 3)
        return removeService(argv);
    TunnelLog::error("Wrong arguments provided!");
    return ProgramExit::WrongArguments;
}
