/*
 * Ensures each echo request reports exactly once. report() passes on only its first result. The
 * destructor reports a failure if nothing came, then closes the ICMP handle.
 */
#include "PingContext.h"

#include "host/IcmpEcho.h"

PingContext::PingContext(const QString& address) : address(address) {}

PingContext::~PingContext()
{
    report(false, 0);
    host::IcmpEcho::close(handle);
}

void PingContext::report(bool success, uint value)
{
    if (m_reported)
        return;
    m_reported = true;
    emit sender.finished(success, value);
}
