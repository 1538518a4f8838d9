#include "ServiceApplication.h"

#include "CheckedConnectionFactory.h"
#include "ClientVerifier.h"
#include "ConnectionLimits.h"
#include "LaunchPolicy.h"
#include "ProgramExit.h"
#include "RequestHandlerFactory.h"
#include "ServiceEnvironment.h"
#include "ServiceLog.h"
#include "TerminationRequest.h"
#include "TestSwitches.h"

#include "host/FolderAccess.h"
#include "host/ProcessControl.h"
#include "host/ProcessStatus.h"

#include <Poco/Environment.h>
#include <Poco/Exception.h>
#include <Poco/File.h>
#include <Poco/Net/HTTPServerParams.h>
#include <Poco/Net/Net.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/TCPServer.h>
#include <Poco/NumberParser.h>
#include <Poco/Path.h>
#include <Poco/Timespan.h>
#include <Poco/Util/HelpFormatter.h>
#include <Poco/Util/Option.h>
#include <Poco/Util/OptionSet.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>

namespace VpnService {
namespace {

const Poco::UInt16 fixedPort = 57555;
const int connectionThreadLimit = 128;
// Connections of the client, each holding a thread: the bench's many
// connections from one process fit, and beyond the total threads stay free to
// check and refuse the connections of others.
const std::size_t connectionsPerPeer = 64;
const std::size_t connectionsInTotal = 96;
// A request must arrive whole within this time. An open WebSocket waits for its
// requests for up to a day instead.
const Poco::Timespan handshakeTimeout(5, 0);
// Clients that do not answer the close within this time are cut off, so that a
// stuck client cannot keep the service from ending.
const int closeAnswerTimeoutMilliseconds = 5000;

} // namespace

ServiceApplication::ServiceApplication(Poco::UInt16 port) : m_port(port) {}

ServiceApplication::~ServiceApplication()
{
    if (m_networkInitialized)
        Poco::Net::uninitializeNetwork();
}

Poco::UInt16 ServiceApplication::commandPort()
{
    unsigned port = 0;
    if (Poco::NumberParser::tryParseUnsigned(Poco::Environment::get("ORVANE_RUNNER_PORT", ""), port) &&
        port >= 1 && port <= 65535)
        return static_cast<Poco::UInt16>(port);
    return fixedPort;
}

void ServiceApplication::initialize(Poco::Util::Application& self)
{
    m_commandPath = argv().empty() ? std::string() : argv().front();
    m_logFile = logPath();
    if (!m_logFile.empty())
        ServiceLog::setPath(m_logFile);

    loadConfiguration();
    ServerApplication::initialize(self);
}

// The framework's own options are left out: "--pidfile" deletes any file at the
// end and "--configfile" can set up a log channel that writes anywhere, both with
// the service's rights. The framework turns into a daemon on "--daemon" before it
// reads the options; the option is declared only so that it is not refused.
void ServiceApplication::defineOptions(Poco::Util::OptionSet& options)
{
    options.addOption(Poco::Util::Option("help", "h", "Display help information on command line arguments.")
                          .required(false)
                          .repeatable(false));
    options.addOption(Poco::Util::Option("daemon", "", "Run as a daemon.").required(false).repeatable(false));
}

void ServiceApplication::handleOption(const std::string& name, const std::string& value)
{
    Application::handleOption(name, value);
    if (name == "help") {
        m_helpRequested = true;
        m_skipCleanup = true;
        stopOptionsProcessing();
    }
}

int ServiceApplication::main(const std::vector<std::string>&)
{
    if (m_helpRequested) {
        displayHelp();
        return ProgramExit::Ok;
    }
    if (!ServiceLog::information("")) {
        std::fprintf(stderr, "Fatal error, cannot open file: '%s'\n", m_logFile.c_str());
        return ProgramExit::LogNotWritable;
    }
    TerminationRequest::catchSignals();
    try {
        serveUntilTerminated();
    } catch (const Poco::Exception& e) {
        ServiceLog::error(m_logPrefix + " Error: " + e.displayText());
        throw;
    }
    return ProgramExit::Ok;
}

void ServiceApplication::serveUntilTerminated()
{
    log("VPN service, POCO version " + ServiceEnvironment::pocoVersion());
    log("Log file: '" + m_logFile + "'");
    log("Working directory '" + applicationFolder() + "'");

    log("Network initialization");
    Poco::Net::initializeNetwork();
    m_networkInitialized = true;

    log("Checking network ports");
    checkPort(m_port);

    m_monitor = std::make_unique<ProcessMonitor>(
        LaunchPolicy(applicationFolder(), ServiceEnvironment::sharedDataFolder()));
    Poco::Net::HTTPServerParams::Ptr parameters = new Poco::Net::HTTPServerParams;
    parameters->setTimeout(handshakeTimeout);
    m_connectionThreads = std::make_unique<Poco::ThreadPool>(2, connectionThreadLimit);
    const auto verifier = std::make_shared<const ClientVerifier>(
        TestSwitches::clientExecutable(applicationFolder() + ClientVerifier::clientExecutableName));
    Poco::Net::TCPServer server(
        new CheckedConnectionFactory(
            parameters, new RequestHandlerFactory(*m_monitor, m_connections), verifier,
            std::make_shared<ConnectionLimits>(connectionsPerPeer, connectionsInTotal)),
        *m_connectionThreads, listeningSocket(), parameters);

    log("Starting server");
    server.start();

    log("Resettings settings to default");
    initializeEnvironment();

    log("Waitng for a termination...");
    TerminationRequest::wait();

    server.stop();
    log("Stopped");
}

void ServiceApplication::finishRun()
{
    if (m_monitor) {
        m_monitor->runAtExit();
        m_monitor->shutDown();
    }
    m_connections.closeAll();
    if (!m_connections.waitForHandlers(closeAnswerTimeoutMilliseconds)) {
        m_connections.abortAll();
        m_connections.waitForHandlers(std::numeric_limits<int>::max());
    }
}

void ServiceApplication::displayHelp() const
{
    Poco::Util::HelpFormatter formatter(options());
    formatter.setCommand(commandName());
    formatter.setUsage("<options>");
    formatter.setHeader("Options:");
    formatter.format(std::cout);
}

// The programs this service starts write their logs and the DNS record there
// with its rights: the folder is the service account's alone. Only the config
// folder, where the client writes the tunnel configurations, is open to users.
std::string ServiceApplication::logPath() const
{
    const std::string folder = ServiceEnvironment::sharedDataFolder();
    try {
        Poco::File(Poco::Path(folder).parent()).createDirectories();
    } catch (const Poco::Exception&) {
        // The first log line reports the unusable folder.
    }
    if (host::restrictToServiceAccount(folder))
        host::openToUsers(ServiceEnvironment::configFolder(folder));
    return folder + "/" + Poco::Path(m_commandPath).getBaseName() + ".log";
}

std::string ServiceApplication::applicationFolder() const
{
    return config().getString("application.dir");
}

bool ServiceApplication::runTool(const std::string& name, const std::vector<std::string>& arguments)
{
    const std::string path = applicationFolder() + name + ".exe";
    if (!Poco::File(path).exists()) {
        ServiceLog::warning(m_logPrefix + " File '" + path + "' does not exist!");
        return false;
    }

    std::string command = "\"" + path + "\"";
    for (const std::string& argument : arguments)
        command += " " + argument;
    log("Execute command '" + command + "'");

    // Started directly, without a command interpreter, so that no word of the
    // command can be read as shell syntax.
    const long long processId = host::startProcess(path, arguments);
    if (processId <= 0)
        ServiceLog::error(m_logPrefix + " Cannot run '" + path + "': " + std::strerror(errno));
    const int status = processId > 0 ? host::waitForChild(processId) : -1;
    log("Command finished with status " + std::to_string(status));
    return status == 0;
}

void ServiceApplication::initializeEnvironment()
{
    log("Initialize environment with defauls settings");
    runTool("killswitch", {"disable", "all"});
    runTool("dns", {"reset"});
}

// Address reuse lets the port be taken again while connections of an earlier run
// linger after their close; a listening socket still holds it. Sharing the port
// (port reuse) stays off, so a second instance cannot listen beside the first.
void ServiceApplication::checkPort(Poco::UInt16 port)
{
    Poco::Net::ServerSocket socket;
    socket.bind(Poco::Net::SocketAddress(Poco::Net::IPAddress(), port), true, false);
    socket.close();
}

// Loopback only: whoever reaches this port can start programs with the
// service's rights.
Poco::Net::ServerSocket ServiceApplication::listeningSocket() const
{
    Poco::Net::ServerSocket socket;
    socket.bind(Poco::Net::SocketAddress("127.0.0.1", m_port), true, false);
    socket.listen(64);
    return socket;
}

void ServiceApplication::log(const std::string& text) const
{
    ServiceLog::information(m_logPrefix + " " + text);
}

} // namespace VpnService
