/*
 * Emulates the asynchronous ICMP echo handle on top of a per-thread EchoSocket and a Qt timer.
 * sendEcho2 records the reply buffer and routine and starts a single-shot timer. Then either the
 * EchoSocket, through complete, or the timer, through timeOut, finishes the request, and whichever
 * comes second finds nothing pending. complete writes an IcmpEchoReply followed by the echoed data
 * into the caller's buffer before calling the routine.
 */
#include "host/IcmpEcho.h"

#include "host/EchoSocket.h"

#include <cstring>

namespace host {
namespace {

// Kept per thread, like the Windows last error: each thread reads only what its own calls set.
thread_local int lastErrorValue = 0;

} // namespace

IcmpEcho::IcmpEcho()
{
    m_timeout.setSingleShot(true);
    // A coarse timer may fire 5 % early; a time-out must not.
    m_timeout.setTimerType(Qt::PreciseTimer);
    connect(&m_timeout, &QTimer::timeout, this, &IcmpEcho::timeOut);
}

IcmpEcho::~IcmpEcho()
{
    cancel();
}

void IcmpEcho::cancel()
{
    // Telling the socket to forget the sequence keeps a late reply from reaching a handle that no
    // longer waits.
    if (m_pending)
        EchoSocket::ofThisThread()->forget(m_sequence);
    m_pending = false;
    m_timeout.stop();
}

IcmpEcho* IcmpEcho::create()
{
    int error = 0;
    if (!EchoSocket::open(&error)) {
        lastErrorValue = error;
        return nullptr;
    }
    return new IcmpEcho();
}

void IcmpEcho::close(IcmpEcho* handle)
{
    if (!handle)
        return;
    handle->cancel();
    // Later, because the routine that closes it may run inside the handle's own code.
    handle->deleteLater();
}

quint32 IcmpEcho::sendEcho2(IcmpCompletionRoutine routine, void* context, quint32 destination,
                            const void* requestData, quint16 requestSize, char* replyBuffer,
                            quint32 replySize, quint32 timeout)
{
    // A handle serves the thread that created it, as its completion routine does.
    if (m_pending || !replyBuffer || !EchoSocket::ofThisThread()) {
        lastErrorValue = IcmpErrorInvalidParameter;
        return 0;
    }
    // The buffer must take the 16-byte reply header plus the echoed data: a 32-byte request needs
    // at least 48 bytes.
    if (replySize < sizeof(IcmpEchoReply) + requestSize) {
        lastErrorValue = IcmpErrorInsufficientBuffer;
        return 0;
    }
    m_destination = destination;
    m_sent.start();
    const int error = EchoSocket::ofThisThread()->send(this, destination, requestData, requestSize);
    if (error != 0) {
        lastErrorValue = error;
        return 0;
    }
    // State is stored only after the send has succeeded, so a failed call leaves the handle idle
    // and free for another request.
    m_routine = routine;
    m_context = context;
    m_replyBuffer = replyBuffer;
    m_replySize = replySize;
    m_pending = true;
    m_timeout.start(int(timeout));
    lastErrorValue = IcmpErrorIoPending;
    return 0;
}

void IcmpEcho::timeOut()
{
    IcmpAnswer answer;
    answer.address = m_destination;
    answer.status = IpReqTimedOut;
    complete(answer);
}

void IcmpEcho::complete(const IcmpAnswer& answer)
{
    if (!m_pending)
        return;
    cancel();

    // room cannot underflow, because sendEcho2 refused buffers smaller than the reply header plus
    // the request; longer echoed data is cut to fit.
    const quint32 room = m_replySize - quint32(sizeof(IcmpEchoReply));
    const IcmpEchoReply reply{answer.address, answer.status, quint32(m_sent.elapsed()),
                              quint16(qMin<quint32>(quint32(answer.data.size()), room)), answer.optionsSize};
    std::memcpy(m_replyBuffer, &reply, sizeof reply);
    std::memcpy(m_replyBuffer + sizeof reply, answer.data.constData(), reply.dataSize);
    // The routine may close the handle: nothing of this object is touched after it.
    m_routine(m_context);
}

quint32 IcmpEcho::parseReplies(char* replyBuffer, quint32 replySize)
{
    if (!replyBuffer || replySize < sizeof(IcmpEchoReply)) {
        lastErrorValue = IcmpErrorInvalidParameter;
        return 0;
    }
    IcmpEchoReply reply;
    std::memcpy(&reply, replyBuffer, sizeof reply);
    // Any status other than a time-out counts as one reply.
    if (reply.status == IpReqTimedOut) {
        lastErrorValue = int(reply.status);
        return 0;
    }
    return 1;
}

int IcmpEcho::lastError()
{
    return lastErrorValue;
}

} // namespace host
