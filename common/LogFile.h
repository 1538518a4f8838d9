#pragma once

// The log files of the other programs that the client knows by name and
// collects for feedback. The values are stable: they travel as integers.
enum class LogFile : int {
    Dns = 0,
    InstallationLog = 1,
    RunnerService = 2,
    Netadapt = 3,
    OpenVpnService = 4,
    PostInstall = 5,
    PostUninstall = 6,
    Wgkeeper = 7,
    WireGuardRingLog = 8,
    WireGuardWindowsService = 9,
    WireGuardTunnelService = 10,
};
