#pragma once

#include <QString>

// The local DNS proxy program shipped in the application folder. It runs detached,
// so that it outlives the DNS helper that starts it.
namespace DnsProxyProcess {

// <application folder>/dnscrypt-proxy/<processor architecture>/bin/dnscrypt-proxy.exe
QString executablePath();

// Stops a running proxy, then starts one with the configuration file.
bool start(const QString& configFilePath);
// Ends the proxy that start() started, by the process id it recorded.
void stop();

} // namespace DnsProxyProcess
