#pragma once

#include "LogFile.h"

#include <QString>

// Every folder and file the programs of the system exchange. All paths use
// forward slashes. Without a "ProgramData" location the paths below the shared
// data folder are empty and a warning is logged; callers then fail on their own
// file operations.
namespace ApplicationPaths {

// The machine-wide shared data folder: <ProgramData>/Orvane VPN.
QString dataPath();
// Generated VPN configuration files: <shared data folder>/config.
QString configPath();
// The DNS helper's state file: <shared data folder>/dns.dat.
QString dnsDataFilePath();
// A helper program's own log: <shared data folder>/<name>.log.
QString programLogFilePath(const QString& name);
// The path of a known log file; "Unknown property" for a value outside LogFile.
QString logFilePath(LogFile file);
// The per-user application data folder of the client; computed once.
QString userDataPath();
// The processor folder of the tools in the application folder, "x86_64" in
// "openvpn/x86_64/bin": the build's processor, as Qt names processors. The
// build places the tools under the same name.
QString processorFolder();

} // namespace ApplicationPaths
