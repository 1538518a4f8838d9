/*
 * Creates a named network namespace with the ip tool, runs programs in it by moving the calling
 * thread into it with setns, and removes it with every process in it. Entered saves the thread's
 * current namespace and restores it when it goes, so run() leaves the thread as it found it.
 */
#include "NetworkNamespace.h"

#include <QCoreApplication>
#include <QProcess>

#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace {

// Output and errors come merged; a program past its timeout is killed and gives -1, as does one
// that crashed.
int runProgram(const QString& program, const QStringList& arguments, QByteArray* output, int timeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (output != nullptr)
        *output = process.readAll();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace

// The delete's result is ignored, since it fails when no namespace of that name is left.
NetworkNamespace::NetworkNamespace(const QString& role)
    : m_name(QStringLiteral("orvane-test-%1-%2").arg(role).arg(QCoreApplication::applicationPid()))
{
    // A namespace left by an earlier run of the same process id goes first.
    runProgram(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("del"), m_name}, nullptr,
               30000);
    // The namespace counts as valid only when it was added and its loopback interface could be set
    // up.
    m_valid = runProgram(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("add"), m_name},
                         nullptr, 30000) == 0 &&
              ip({QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"), QStringLiteral("up")});
}

NetworkNamespace::~NetworkNamespace()
{
    QByteArray pids;
    // The namespace's process ids come one per line; empty lines parse as 0 and are skipped.
    // Killing them first lets the delete remove the namespace.
    runProgram(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("pids"), m_name}, &pids, 30000);
    for (const QByteArray& pid : pids.split('\n')) {
        if (pid.toLongLong() > 0)
            ::kill(pid_t(pid.toLongLong()), SIGKILL);
    }
    runProgram(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("del"), m_name}, nullptr,
               30000);
}

int NetworkNamespace::run(const QStringList& command, QByteArray* output, int timeoutMs) const
{
    // The program started below inherits the namespace the thread is in; the thread leaves it
    // again when inside goes at return.
    const Entered inside(*this);
    if (!inside.isInside() || command.isEmpty())
        return -1;
    // The first item is the program, the rest its arguments; an empty command or a failed entry
    // gives -1.
    return runProgram(command.first(), command.mid(1), output, timeoutMs);
}

bool NetworkNamespace::ip(const QStringList& arguments) const
{
    return runProgram(QStringLiteral("ip"), QStringList{QStringLiteral("-n"), m_name} + arguments, nullptr,
                      30000) == 0;
}

// The veth pair is made in first with its peer moved into second, then both ends are set up; a
// failed step skips the rest and gives false.
bool NetworkNamespace::join(const NetworkNamespace& first, const NetworkNamespace& second,
                            const QString& interfaceName)
{
    return first.ip({QStringLiteral("link"), QStringLiteral("add"), interfaceName, QStringLiteral("type"),
                     QStringLiteral("veth"), QStringLiteral("peer"), QStringLiteral("name"), interfaceName,
                     QStringLiteral("netns"), second.name()}) &&
           first.ip({QStringLiteral("link"), QStringLiteral("set"), interfaceName, QStringLiteral("up")}) &&
           second.ip({QStringLiteral("link"), QStringLiteral("set"), interfaceName, QStringLiteral("up")});
}

NetworkNamespace::Entered::Entered(const NetworkNamespace& space)
{
    // The descriptor of the thread's own namespace is kept so the destructor can move the thread
    // back.
    m_previous = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    // "ip netns add" leaves the named namespace under /run/netns, where it is opened to enter it.
    const int target =
        ::open(QByteArray("/run/netns/" + space.name().toUtf8()).constData(), O_RDONLY | O_CLOEXEC);
    // setns moves only the calling thread, not the rest of the process.
    m_inside = m_previous >= 0 && target >= 0 && ::setns(target, CLONE_NEWNET) == 0;
    if (target >= 0)
        ::close(target);
}

NetworkNamespace::Entered::~Entered()
{
    // The thread is moved back only if it was moved in.
    if (m_inside)
        ::setns(m_previous, CLONE_NEWNET);
    if (m_previous >= 0)
        ::close(m_previous);
}
