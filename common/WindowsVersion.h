#pragma once

#include <QString>

// The human-readable name of the running Windows version, as the client writes
// it into its start-up log line: "Windows 10.0.19045 (22H2)",
// "Windows 11 Version 23H2 (build 22631)".
class WindowsVersion
{
public:
    static QString text();

private:
    static QString displayVersion();
};
