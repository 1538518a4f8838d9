#include "WindowsWireGuardService.h"

#include "ServiceEnvironment.h"
#include "TunnelLog.h"

#include "host/ProcessStatus.h"
#include "host/ServiceControlManager.h"

#include <Poco/File.h>
#include <Poco/Path.h>
#include <Poco/SharedLibrary.h>
#include <Poco/Thread.h>

#include <filesystem>

namespace scm = host::ServiceControlManager;

namespace {

// The service's stop can take a while: the tunnel library tears the interface
// down. Its end is looked for often, so that the removal ends with it.
const long StopWaitMs = 180000;
const long StopQueryIntervalMs = 20;

typedef bool WireGuardTunnelServiceFunc(const char* configPath);

} // namespace

const std::string WindowsWireGuardService::ServiceName = "Orvane VPN-wg-tunnel-service";
const std::string WindowsWireGuardService::DisplayName = "Orvane VPN Wireguard Service";
const std::string WindowsWireGuardService::Description =
    "Provides secure VPN connectivity using the WireGuard protocol";
const std::string WindowsWireGuardService::RingLogFileName = "log.bin";

// Links resolved once, here: what is checked is what is used afterwards.
WindowsWireGuardService::WindowsWireGuardService(const std::string& configPath, int port)
    : m_configPath(ServiceEnvironment::resolvedPath(configPath).string()), m_port(port),
      m_communicator(new WindowsCommunicator(port, this))
{
}

WindowsWireGuardService::~WindowsWireGuardService() = default;

std::string WindowsWireGuardService::adapterName(const std::string& configPath)
{
    return Poco::Path(configPath, Poco::Path::PATH_GUESS).getBaseName();
}

bool WindowsWireGuardService::isSharedConfigFile(const std::string& path)
{
    const std::string folder = ServiceEnvironment::configFolder(ServiceEnvironment::sharedDataFolder());
    std::error_code error;
    return ServiceEnvironment::isInsideFolder(path, folder) && std::filesystem::is_regular_file(path, error);
}

std::string WindowsWireGuardService::ringLogPath() const
{
    return Poco::Path(m_configPath).parent().toString() + RingLogFileName;
}

void WindowsWireGuardService::deleteFile(const std::string& path)
{
    Poco::File file(path);
    if (!file.exists())
        return;
    bool removed = true;
    try {
        file.remove();
    } catch (const Poco::Exception&) {
        removed = false;
    }
    TunnelLog::info("Removed '" + path + "' file with status: " + (removed ? "true" : "false"));
}

void WindowsWireGuardService::add()
{
    TunnelLog::info("Adding service");
    if (!isSharedConfigFile(m_configPath)) {
        TunnelLog::error("Refusing config file '" + m_configPath + "' outside the shared config folder");
        return;
    }
    deleteFile(ringLogPath());
    int error = 0;
    if (!scm::open(&error)) {
        TunnelLog::error("OpenSCManager failed!");
        return;
    }
    const std::string commandLine = "\"" + host::currentProgramPath() + "\" --run \"" + m_configPath +
                                    "\" --port " + std::to_string(m_port);
    TunnelLog::info("Command: '" + commandLine + "'");

    if (scm::exists(ServiceName, &error)) {
        TunnelLog::error("Service is already running, remove it before adding new service!");
        // The old tunnel goes; the configuration file stays, as the new service runs on it.
        stopAndDelete();
    }

    scm::ServiceConfig config;
    config.name = ServiceName;
    config.displayName = DisplayName;
    config.commandLine = commandLine;
    if (!scm::create(config, &error)) {
        TunnelLog::error("Can't create service (CreateServiceW failed)!");
        return;
    }
    if (!scm::setDescription(ServiceName, Description, &error))
        TunnelLog::error("Can't set service description!");
    if (!scm::setSidType(ServiceName, scm::SidTypeUnrestricted, &error))
        TunnelLog::error("Can't change service (ChangeServiceConfig2 failed)!");
    else if (!scm::start(ServiceName, &error))
        TunnelLog::error("Can't start service (StartServiceW failed)!");
    else if (!scm::markForDeletion(ServiceName, &error))
        TunnelLog::error("Can't delete service!");
}

void WindowsWireGuardService::remove()
{
    TunnelLog::info("Removing service");
    // Checked before anything: a caller without a tunnel of its own must not
    // stop the running one.
    if (!isSharedConfigFile(m_configPath)) {
        TunnelLog::error("Refusing config file '" + m_configPath + "' outside the shared config folder");
        return;
    }
    // The service read the file when it started. The file goes first: the client
    // hears of the tunnel's end before this program has ended, and may write its
    // next tunnel's file under the same name at once. It goes when the service has
    // gone already (killed, or ended by itself) too: it holds the private key.
    deleteFile(m_configPath);
    int error = 0;
    if (!scm::open(&error)) {
        TunnelLog::error("Can't open SCManager!");
        return;
    }
    if (!scm::exists(ServiceName, &error)) {
        TunnelLog::error("Can't open service (OpenServiceW failed)!");
        return;
    }
    stopAndDelete();
}

// Everything here concerns the service as it is now: after the stop, a service of
// the same name may be the client's next tunnel, and is left alone.
bool WindowsWireGuardService::stopAndDelete()
{
    int error = 0;
    long long processId = 0;
    scm::queryProcessId(ServiceName, &processId, &error);
    // Already marked when it was added; a service that was not goes once stopped.
    scm::markForDeletion(ServiceName, &error);
    if (!scm::controlStop(ServiceName, &error)) {
        TunnelLog::error("Can't control service (ControlService failed)!");
        return false;
    }
    for (long waited = 0; waited < StopWaitMs && host::isProcessRunning(processId);
         waited += StopQueryIntervalMs)
        Poco::Thread::sleep(StopQueryIntervalMs);
    return true;
}

void WindowsWireGuardService::stop()
{
    int error = 0;
    if (!scm::controlStop(ServiceName, &error))
        TunnelLog::error("Can't stop the service (ControlService failed)!");
}

void WindowsWireGuardService::reportError(const std::string& text)
{
    reportServiceStopped();
    m_communicator->sendState(WindowsCommunicator::Error, text);
    TunnelLog::error(text);
}

// Before the client hears of the end: it may add its next tunnel at once, and the
// service control manager must have let go of this one's name by then.
void WindowsWireGuardService::reportServiceStopped()
{
    int error = 0;
    if (!scm::reportStopped(ServiceName, &error))
        TunnelLog::info("Not running as the service, nothing to report stopped");
}

int WindowsWireGuardService::run()
{
    if (!m_communicator->connect()) {
        TunnelLog::error("Can't connect to management host!");
        return 1;
    }
    m_communicator->sendState(WindowsCommunicator::Preparing);
    TunnelLog::info("Starting Wireguard tunnel with config: '" + m_configPath + "'");

    Poco::SharedLibrary library;
    try {
        // Beside this program only, as the driver library.
        library.load(host::currentProgramFolder() + "/tunnel.dll");
    } catch (const Poco::Exception&) {
        reportError("Failed to load tunnel.dll!");
        return 1;
    }
    if (!library.hasSymbol("WireGuardTunnelService")) {
        reportError("Failed to get WireGuardTunnelService function!");
        return 2;
    }
    auto* tunnelService =
        reinterpret_cast<WireGuardTunnelServiceFunc*>(library.getSymbol("WireGuardTunnelService"));

    const std::string adapter = adapterName(m_configPath);
    TunnelLog::info("Using adapter name: '" + adapter + "'");
    m_communicator->setAdapterName(adapter);
    m_communicator->start();
    m_communicator->sendState(WindowsCommunicator::Connecting);

    if (!tunnelService(m_configPath.c_str())) {
        reportError("Failed to activate the tunnel service!");
        return 3;
    }
    TunnelLog::info("Exiting from Wireguard tunnel loop");
    // The ring log's name is the next tunnel's too.
    deleteFile(ringLogPath());
    reportServiceStopped();
    // After an error the client keeps its text: the tunnel's end is no news.
    if (m_communicator->state() != WindowsCommunicator::Error)
        m_communicator->sendState(WindowsCommunicator::Disconnected);
    m_communicator->stop();
    return 0;
}
