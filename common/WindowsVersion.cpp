/*
 * Builds the Windows version text from the kernel version numbers and the registry's
 * DisplayVersion value. The Windows 11 wording is chosen by build number alone.
 */
#include "WindowsVersion.h"

#include "host/Registry.h"
#include "host/SystemVersion.h"

namespace {

// Windows 11 kept the kernel version 10.0; only the build number tells it apart.
const int firstWindows11Build = 22000;

} // namespace

QString WindowsVersion::text()
{
    const host::SystemVersion version = host::systemVersion();
    const QString display = displayVersion();
    // Example: build 22631 with DisplayVersion 23H2 gives "Windows 11 Version 23H2 (build 22631)";
    // without a display version it gives "Windows 11 (build 22631)".
    if (version.buildNumber >= firstWindows11Build) {
        if (display.isEmpty())
            return QStringLiteral("Windows 11 (build %1)").arg(version.buildNumber);
        return QStringLiteral("Windows 11 Version %1 (build %2)").arg(display).arg(version.buildNumber);
    }

    // Example: 10, 0 and 19045 with 22H2 give "Windows 10.0.19045 (22H2)".
    const QString kernelVersion = QStringLiteral("%1.%2.%3")
                                      .arg(version.majorVersion)
                                      .arg(version.minorVersion)
                                      .arg(version.buildNumber);
    QString result = QStringLiteral("Windows %1").arg(kernelVersion);
    if (!display.isEmpty())
        result += QStringLiteral(" (%1)").arg(display);
    return result;
}

QString WindowsVersion::displayVersion()
{
    const auto key = host::openRegistryKey(
        QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion"));
    // A missing value reads as an empty string, which both branches of text() handle.
    return key->value(QStringLiteral("DisplayVersion")).toString();
}
