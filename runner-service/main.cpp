/*
 * Runs the service application, logs any exception that escapes its run, and returns its exit
 * code. Cleanup and the closing log line follow both a normal return and an exception, unless the
 * application skipped cleanup.
 */
#include "ProgramExit.h"
#include "ServiceApplication.h"
#include "ServiceLog.h"

#include "host/HostEnvironment.h"

#include <Poco/Exception.h>

int main(int argc, char** argv)
{
    host::initializeProcessEnvironment();

    VpnService::ServiceApplication application(VpnService::ServiceApplication::commandPort());
    // Kept when run throws, so an escaped error exits with 70.
    int result = ProgramExit::InternalError;
    try {
        result = application.run(argc, argv);
    } catch (const Poco::Exception& e) {
        ServiceLog::error("[Main] Error: " + e.displayText());
    } catch (const std::exception& e) {
        ServiceLog::error(std::string("[Main] Error: ") + e.what());
    }

    if (!application.isCleanupSkipped()) {
        application.finishRun();
        ServiceLog::information("[Main] Finished");
    }
    return result;
}
