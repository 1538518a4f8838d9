/*
 * Runs the lab backend as a POCO server application. Options become lab.* configuration values,
 * and main builds a BackendSite from them and from the deployment folder, then serves it over
 * HTTPS until asked to stop. Every request gets a handler from BackendHandlerFactory that holds a
 * reference to that site, which lives on main's stack and so must outlast the server. Shutdown
 * releases stalled replies before stopping the server.
 */
#include "LabBackendApplication.h"

#include "BackendHandlerFactory.h"
#include "BackendSite.h"

#include <Poco/AutoPtr.h>
#include <Poco/ConsoleChannel.h>
#include <Poco/FormattingChannel.h>
#include <Poco/Net/Context.h>
#include <Poco/Net/HTTPServer.h>
#include <Poco/Net/SSLManager.h>
#include <Poco/Net/SecureServerSocket.h>
#include <Poco/Path.h>
#include <Poco/PatternFormatter.h>
#include <Poco/Util/HelpFormatter.h>
#include <Poco/Util/IniFileConfiguration.h>
#include <Poco/Util/Option.h>
#include <Poco/Util/OptionSet.h>

#include <iostream>

using Poco::Util::Option;
using Poco::Util::OptionCallback;

namespace {

std::string pathIn(const std::string& folder, const std::string& name)
{
    return Poco::Path(Poco::Path::forDirectory(folder), name).toString();
}

} // namespace

void LabBackendApplication::initialize(Poco::Util::Application& self)
{
    loadConfiguration();
    ServerApplication::initialize(self);
    // The line format of the system's POCO programs.
    Poco::AutoPtr<Poco::FormattingChannel> channel(new Poco::FormattingChannel(
        new Poco::PatternFormatter("%Y-%m-%d %H:%M:%S.%c\t%q\t%t"), new Poco::ConsoleChannel));
    logger().setChannel(channel);
    // SSL is initialized here and uninitialized at the end of main, around all use of the TLS
    // context.
    Poco::Net::initializeSSL();
}

void LabBackendApplication::defineOptions(Poco::Util::OptionSet& options)
{
    ServerApplication::defineOptions(options);
    options.addOption(
        Option("help", "h", "show the options")
            .callback(OptionCallback<LabBackendApplication>(this, &LabBackendApplication::handleHelp)));
    // Each value option binds to the config key lab.NAME; e.g. --port=0 sets lab.port, which main
    // reads with its own default.
    const auto value = [&options](const char* name, const char* argument, const char* text) {
        options.addOption(Option(name, "", text).argument(argument).binding(std::string("lab.") + name));
    };
    value(
        "deployment", "FOLDER",
        "deployment folder: backend.crt/.key, deployment.ini, WireGuard client keys (default: the build's)");
    value("data", "FILE", "lab data file (default: lab-data.ini beside the program)");
    value("address", "ADDRESS", "address to listen on (default 127.0.0.1)");
    value("port", "PORT", "port to listen on; 0 picks a free one (default 8443)");
    value("control", "FILE", "fault control file a test writes (stall, garbage, empty, error CODE)");
    value("feedback-folder", "FOLDER",
          "where received feedback is kept (default: a folder beside the program)");
    value("feed", "FILE", "a feed file served instead of the data's servers while it exists");
    value("update-version", "VERSION", "the version the update list announces (default: the data file's)");
}

void LabBackendApplication::handleHelp(const std::string&, const std::string&)
{
    Poco::Util::HelpFormatter help(options());
    help.setCommand(commandName());
    help.setUsage("OPTIONS");
    help.setHeader(
        "The lab's HTTPS backend: geo IP, server feed, accounts, login, products, feedback, update list.");
    help.format(std::cout);
    // The flag makes main return at once, so asking for help does not start the server.
    m_helpRequested = true;
    stopOptionsProcessing();
}

int LabBackendApplication::main(const std::vector<std::string>&)
{
    if (m_helpRequested)
        return EXIT_OK;
    const std::string programFolder = config().getString("application.dir");
    const std::string deployment = config().getString("lab.deployment", LAB_DEFAULT_DEPLOYMENT);
    const std::string dataFile = config().getString("lab.data", pathIn(programFolder, "lab-data.ini"));

    Poco::AutoPtr<Poco::Util::IniFileConfiguration> deploymentIni(
        new Poco::Util::IniFileConfiguration(pathIn(deployment, "deployment.ini")));
    LabData data(dataFile, deployment);
    if (config().has("lab.update-version"))
        data.setReleaseVersion(config().getString("lab.update-version"));
    // Members in declaration order: data, validation token, feedback token, feed override, fault
    // plan and feedback store.
    BackendSite site{
        std::move(data),
        deploymentIni->getString("Backend.validationToken"),
        deploymentIni->getString("Backend.feedbackToken"),
        config().getString("lab.feed", ""),
        FaultPlan(config().getString("lab.control", "")),
        FeedbackStore(config().getString("lab.feedback-folder", pathIn(programFolder, "feedback")))};

    // The server presents backend.crt with backend.key and asks clients for no certificate.
    Poco::Net::Context::Ptr tls(
        new Poco::Net::Context(Poco::Net::Context::TLS_SERVER_USE, pathIn(deployment, "backend.key"),
                               pathIn(deployment, "backend.crt"), "", Poco::Net::Context::VERIFY_NONE));
    const Poco::Net::SocketAddress address(config().getString("lab.address", "127.0.0.1"),
                                           static_cast<Poco::UInt16>(config().getUInt("lab.port", 8443)));
    Poco::Net::SecureServerSocket socket(address, 64, tls);
    Poco::Net::HTTPServer server(new BackendHandlerFactory(site), socket, new Poco::Net::HTTPServerParams);
    server.start();
    // socket.address() gives the bound address, so the printed line shows the actual port when
    // port 0 was asked for.
    std::cout << "listening on " << socket.address().toString() << std::endl;
    logger().information("[LabBackend] Listening on " + socket.address().toString() + ", data " + dataFile);

    waitForTerminationRequest();
    // Released first, so handlers held by a stall return at once instead of after up to 60 s;
    // stopAll(true) then also aborts open connections.
    site.faults.releaseStalls();
    server.stopAll(true);
    Poco::Net::uninitializeSSL();
    return EXIT_OK;
}
