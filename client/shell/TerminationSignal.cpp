/*
 * Turns SIGTERM and SIGINT into a Qt signal. The handler writes one byte into one end of a socket
 * pair. A socket notifier on the other end wakes the event loop, which reads the byte and emits
 * received.
 */
#include "TerminationSignal.h"

#include <QDebug>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler may only write to a descriptor; the notifier reads the other end.
int s_sockets[2] = {-1, -1};

} // namespace

TerminationSignal::TerminationSignal(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("TerminationSignal"));
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s_sockets) != 0) {
        qWarning().noquote() << objectName() + QStringLiteral(": Cannot create the signal socket");
        return;
    }
    m_notifier = new QSocketNotifier(s_sockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignal::onReadable);

    struct sigaction action = {};
    action.sa_handler = &TerminationSignal::handle;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls that the signal interrupts carry on instead of failing.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

TerminationSignal::~TerminationSignal()
{
    // The default handlers come back before the sockets close, so no later signal writes to a
    // closed descriptor.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    if (s_sockets[0] >= 0) {
        ::close(s_sockets[0]);
        ::close(s_sockets[1]);
        s_sockets[0] = s_sockets[1] = -1;
    }
}

void TerminationSignal::handle(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(s_sockets[0], &byte, 1);
}

void TerminationSignal::onReadable()
{
    char byte = 0;
    // One byte is drained per wake-up, matching the one byte each signal writes.
    [[maybe_unused]] const ssize_t count = ::read(s_sockets[1], &byte, 1);
    qInfo().noquote() << objectName() + QStringLiteral(": Termination requested");
    emit received();
}
