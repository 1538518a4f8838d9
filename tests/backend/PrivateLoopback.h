#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <sched.h>
#include <unistd.h>

// Moves the whole test process into a network namespace of its own, with only
// a loopback interface, so that echo requests never leave it and what is set
// up here touches nothing else. The namespace ends with the process. Needs
// root; call first thing in main, before any thread starts.
namespace PrivateLoopback {

inline bool enter()
{
    return ::geteuid() == 0 && ::unshare(CLONE_NEWNET) == 0;
}

inline bool writeSetting(const QString& path, const QByteArray& value)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(value) == value.size();
}

// Whether unprivileged datagram ICMP sockets are allowed; when not, the
// system falls back to a raw ICMP socket.
inline bool allowDatagramSockets(bool allow)
{
    return writeSetting(QStringLiteral("/proc/sys/net/ipv4/ping_group_range"),
                        allow ? "0 2147483647" : "1 0");
}

// Loopback up; with answeredByKernel false the kernel leaves echo requests to
// a responder of the test's own.
inline bool setUp(bool answeredByKernel)
{
    QProcess ip;
    ip.start(QStringLiteral("ip"), {"link", "set", "lo", "up"});
    if (!ip.waitForFinished(10000) || ip.exitCode() != 0)
        return false;
    return writeSetting(QStringLiteral("/proc/sys/net/ipv4/icmp_echo_ignore_all"),
                        answeredByKernel ? "0" : "1");
}

} // namespace PrivateLoopback
