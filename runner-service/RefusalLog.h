#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>

namespace VpnService {

// Logs refused connections once per burst: a flood of connections must not
// flood the log too. The first refusal after a quiet second is logged with its
// reason; those that follow it closely are only counted, and their number is
// logged with the next burst's first refusal.
class RefusalLog
{
public:
    explicit RefusalLog(std::string prefix);

    void refused(const std::string& reason);

private:
    const std::string m_prefix;
    std::mutex m_mutex;
    std::chrono::steady_clock::time_point m_lastRefusal;
    bool m_anyRefusal = false;
    std::size_t m_unlogged = 0;
};

} // namespace VpnService
