/*
 * Keeps refusal logging under one mutex: each call times itself against the previous refusal, then
 * either counts itself or logs the held-back count and its own reason.
 */
#include "RefusalLog.h"

#include "ServiceLog.h"

namespace VpnService {
namespace {

const std::chrono::seconds quietTime(1);

} // namespace

RefusalLog::RefusalLog(std::string prefix) : m_prefix(std::move(prefix)) {}

void RefusalLog::refused(const std::string& reason)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto now = std::chrono::steady_clock::now();
    // The time moves on with every call, so refusals every half second stay one burst however long
    // they last.
    const bool inBurst = m_anyRefusal && now - m_lastRefusal < quietTime;
    m_anyRefusal = true;
    m_lastRefusal = now;
    if (inBurst) {
        ++m_unlogged;
        return;
    }
    if (m_unlogged > 0)
        ServiceLog::error(m_prefix + " " + std::to_string(m_unlogged) +
                          " further connections were refused in the previous burst");
    m_unlogged = 0;
    ServiceLog::error(m_prefix + " Connection refused, " + reason);
}

} // namespace VpnService
