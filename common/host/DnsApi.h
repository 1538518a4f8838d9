#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace host {

// The DNS client library ("dnsapi.dll") as a program loads it at run time.
// Its resolver cache flush is recorded: each flush appends one line with a
// timestamp and the caller's name to $WINHOST_ROOT/dnscache-flushes.log.
class DnsApi
{
public:
    // LoadLibrary: the library lies in the system folder ($WINDIR/system32);
    // without that folder loading fails with ErrorModNotFound.
    static std::unique_ptr<DnsApi> load(int* errorCode);

    // GetProcAddress: whether the library exports the function; ErrorProcNotFound otherwise.
    bool hasFunction(const QString& functionName, int* errorCode) const;

    // DnsFlushResolverCache. Fails with ErrorWriteFault when the flush cannot be recorded.
    bool flushResolverCache(int* errorCode) const;

    // Records a flush made by another route (the "ipconfig /flushdns" tool).
    static bool recordFlush(const QString& caller);
    static QString flushLogFile();
    // The recorded flushes, oldest first.
    static QStringList recordedFlushes();

private:
    DnsApi() = default;
};

} // namespace host
