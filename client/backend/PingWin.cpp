#include "PingWin.h"

#include "PingContext.h"

#include "host/IcmpEcho.h"

#include <QDebug>

#include <arpa/inet.h>
#include <cstring>
#include <new>

namespace {

// "Data Buffer" with its terminating zero: 12 bytes.
const char requestData[] = "Data Buffer";
static_assert(sizeof requestData == 12, "the echo payload is 12 bytes");

void logCritical(const QString& text)
{
    qCritical().noquote() << QStringLiteral("Pinger: ") + text;
}

bool isLoggedStatus(quint32 status)
{
    switch (status) {
    case host::IpDestNetUnreachable:
    case host::IpDestHostUnreachable:
    case host::IpDestProtUnreachable:
    case host::IpPacketTooBig:
    case host::IpTtlExpiredTransit:
    case host::IpTtlExpiredReassem:
    case host::IpSourceQuench:
        return true;
    default:
        return false;
    }
}

} // namespace

PingWin::PingWin(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("Pinger"));
}

void PingWin::start(const QString& address, quint32 timeoutMs)
{
    const quint32 destination = inet_addr(address.toLatin1().constData());
    auto* context = new PingContext(address);
    // Queued: a request that fails at once still reports after start() returns,
    // when the caller has finished its own bookkeeping.
    connect(&context->sender, &SenderObject::finished, this, &PingWin::callBackFinished,
            Qt::QueuedConnection);

    context->handle = host::IcmpEcho::create();
    if (!context->handle) {
        logCritical(
            QStringLiteral("Unable to open ICPM handle, last error: %1").arg(host::IcmpEcho::lastError()));
        delete context;
        return;
    }
    context->replyBuffer.reset(new (std::nothrow) char[PingContext::replySize]);
    if (!context->replyBuffer) {
        logCritical(QStringLiteral("Unable to allocate memory for ICMP reply buffer"));
        delete context;
        return;
    }
    context->handle->sendEcho2(&PingWin::completionRoutine, context, destination, requestData,
                               sizeof requestData, context->replyBuffer.get(), PingContext::replySize,
                               timeoutMs);
    const int error = host::IcmpEcho::lastError();
    if (error != host::IcmpErrorIoPending) {
        logCritical(QStringLiteral("IcmpSendEcho2: error %1\n").arg(error));
        delete context;
    }
}

void PingWin::completionRoutine(void* context)
{
    auto* pingContext = static_cast<PingContext*>(context);
    reportReply(pingContext);
    delete pingContext;
}

// A reply with status 0 gives its round trip, including 0 ms from a very near
// server; no reply or any other status gives a failure. A reply that carries
// IP options gives no report here, and so the failure of an unreported context.
void PingWin::reportReply(PingContext* context)
{
    if (host::IcmpEcho::parseReplies(context->replyBuffer.get(), PingContext::replySize) == 0) {
        context->report(false, 0);
        return;
    }
    host::IcmpEchoReply reply;
    std::memcpy(&reply, context->replyBuffer.get(), sizeof reply);
    if (reply.optionsSize > 0)
        return;
    if (reply.status == host::IpSuccess) {
        context->report(true, reply.roundTripTime);
        return;
    }
    if (isLoggedStatus(reply.status))
        qInfo().noquote() << QStringLiteral("Pinger: IcmpCallbackData, reply status %1").arg(reply.status);
    context->report(false, 0);
}

void PingWin::kill()
{
    disconnect(this, &PingWin::finished, nullptr, nullptr);
}

void PingWin::callBackFinished(bool success, uint value)
{
    emit finished(success, value);
}
