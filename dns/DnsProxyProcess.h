#pragma once

#include <QString>

// The local DNS proxy program shipped in the application folder. It runs detached,
// so that it outlives the DNS helper that starts it.
namespace DnsProxyProcess {

// <application folder>/dnscrypt-proxy/<processor architecture>/bin/dnscrypt-proxy.exe
QString executablePath();

// Stops a running proxy, then starts one with the configuration file.
bool start(const QString& configFilePath);
// Ends every running proxy with taskkill.
void stop();

} // namespace DnsProxyProcess
