/*
 * Reads the three version numbers from the emulated registry's CurrentVersion key, one lookup
 * each.
 */
#include "host/SystemVersion.h"

#include "host/Registry.h"

namespace host {

SystemVersion systemVersion()
{
    const auto key = openRegistryKey(
        QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion"));
    SystemVersion version;
    // toInt gives 0 for a stored value that is not a number, so only a missing value keeps the
    // default.
    version.majorVersion =
        key->value(QStringLiteral("CurrentMajorVersionNumber"), version.majorVersion).toInt();
    version.minorVersion =
        key->value(QStringLiteral("CurrentMinorVersionNumber"), version.minorVersion).toInt();
    version.buildNumber = key->value(QStringLiteral("CurrentBuildNumber"), version.buildNumber).toInt();
    return version;
}

} // namespace host
