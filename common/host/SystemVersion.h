#pragma once

namespace host {

// The version of the running system, as the kernel reports it (not the
// compatibility version an application manifest may get).
struct SystemVersion
{
    int majorVersion = 10;
    int minorVersion = 0;
    int buildNumber = 19045;
};

// Here the emulated host keeps its version in the registry key
// HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion
// (CurrentMajorVersionNumber, CurrentMinorVersionNumber, CurrentBuildNumber);
// missing values keep the defaults above.
SystemVersion systemVersion();

} // namespace host
