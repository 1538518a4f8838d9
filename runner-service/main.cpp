#include "ConnectionRegistry.h"
#include "ProcessMonitor.h"
#include "ServiceApplication.h"
#include "ServiceLog.h"

#include "host/HostEnvironment.h"

#include <Poco/Exception.h>

#include <limits>

namespace {

// Clients that do not answer the close within this time are cut off, so that a
// stuck client cannot keep the service from ending.
const int closeAnswerTimeoutMilliseconds = 5000;

void finishRun()
{
    if (const auto monitor = VpnService::ProcessMonitor::instance())
        monitor->runAtExit();
    VpnService::ProcessMonitor::destroy();

    auto& connections = VpnService::ConnectionRegistry::instance();
    connections.closeAll();
    if (!connections.waitForHandlers(closeAnswerTimeoutMilliseconds)) {
        connections.abortAll();
        connections.waitForHandlers(std::numeric_limits<int>::max());
    }
    VpnService::ServiceLog::information("[Main] Finished");
}

} // namespace

int main(int argc, char** argv)
{
    host::initializeProcessEnvironment();

    VpnService::ServiceApplication application(VpnService::ServiceApplication::commandPort());
    int result = Poco::Util::Application::EXIT_SOFTWARE;
    try {
        result = application.run(argc, argv);
    } catch (const Poco::Exception& e) {
        VpnService::ServiceLog::error("[Main] Error: " + e.displayText());
    } catch (const std::exception& e) {
        VpnService::ServiceLog::error(std::string("[Main] Error: ") + e.what());
    }

    if (!application.isCleanupSkipped())
        finishRun();
    return result;
}
