// setup-agent.exe: run by the installer with administrator rights to install
// or remove the runner service and to install the TAP and WireGuard drivers.
// Messages go to standard error through Qt's default message handler.

#include "ServiceInstaller.h"
#include "SetupOptions.h"
#include "TapWindowsAdapter.h"
#include "WireGuardWindowsAdapter.h"
#include "host/Elevation.h"
#include "host/HostEnvironment.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    host::initializeProcessEnvironment();
    if (!host::isProcessElevated()) {
        std::fputs("This app need to start as admnistrator!\n", stderr);
        return -1;
    }

    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVANE_VERSION));
    const SetupOptions options = SetupOptions::parse(application);

    const ServiceInstaller serviceInstaller;
    if (options.serviceInstall) {
        serviceInstaller.install();
    } else if (options.serviceUninstall) {
        serviceInstaller.uninstall();
        serviceInstaller.removeClientFolder();
    }
    if (options.driverInstall) {
        WindowsUtils::TapWindowsAdapter().installDriver();
        WindowsUtils::WireGuardWindowsAdapter().installDriver();
    }
    return 0;
}
