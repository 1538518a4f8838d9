/*
 * Appends timestamped, escaped lines to the tunnel log in the shared data folder and echoes each
 * one to standard output or standard error. The line is built before the mutex is taken, and the
 * file is opened for appending on every line, so no handle stays open between events.
 */
#include "TunnelLog.h"

#include "ServiceEnvironment.h"
#include "ServiceLog.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <mutex>

namespace TunnelLog {
namespace {

std::mutex logMutex;

std::string timeText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %T", &local);
    return text;
}

void write(std::ostream& console, const char* level, const std::string& text)
{
    const std::string line =
        timeText() + "\t" + level + "\t" + ServiceLog::escapeControlCharacters(text) + "\n";
    std::lock_guard<std::mutex> lock(logMutex);
    console << line << std::flush;
    std::ofstream file(path(), std::ios::app);
    file << line;
}

} // namespace

std::string path()
{
    return ServiceEnvironment::sharedDataFolder() + "/wireguard-tunnel-service.log";
}

void info(const std::string& text)
{
    write(std::cout, "info", text);
}

void error(const std::string& text)
{
    // errno is read first, because building the line below could change it.
    const int lastError = errno;
    write(std::cerr, "error", text.empty() ? "Last error: " + std::string(std::strerror(lastError)) : text);
}

} // namespace TunnelLog
