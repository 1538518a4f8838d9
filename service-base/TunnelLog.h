#pragma once

#include <string>

// "wireguard-tunnel-service.log" in the shared data folder: one line per event,
// "date time<TAB>info|error<TAB>text", also on standard output or standard error.
// Opened for appending by every service object, shared with other processes.
namespace TunnelLog {

std::string path();
void info(const std::string& text);
// An empty text writes the text of this thread's last system error instead.
void error(const std::string& text);

} // namespace TunnelLog
