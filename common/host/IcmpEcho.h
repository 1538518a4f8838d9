#pragma once

#include "host/IcmpPacket.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace host {

class EchoSocket;

// Errors of the calls below.
enum IcmpError : int {
    IcmpErrorInvalidParameter = 87,
    IcmpErrorInsufficientBuffer = 122,
    IcmpErrorIoPending = 997,
};

// One reply as the reply buffer holds it; the echoed data follows it.
struct IcmpEchoReply
{
    // The answering address, network byte order.
    quint32 address;
    quint32 status;
    // Milliseconds.
    quint32 roundTripTime;
    quint16 dataSize;
    // Bytes of IP options the reply carried.
    quint16 optionsSize;
};

using IcmpCompletionRoutine = void (*)(void* context);

// An ICMP echo handle, the IP helper's asynchronous echo with a completion
// routine: create() opens it, sendEcho2() starts a request, the routine runs
// later on this thread's event loop (where Windows would deliver its APC) and
// parseReplies() reads the buffer it filled; close() ends the handle, also from
// inside the routine. Echo requests go out through the thread's EchoSocket.
// One request per handle at a time.
class IcmpEcho : public QObject
{
    Q_OBJECT

public:
    // Null when no ICMP socket can be opened; lastError() has the system error.
    static IcmpEcho* create();
    static void close(IcmpEcho* handle);

    // Starts an echo request to destination (IPv4, network byte order). Returns
    // 0 with lastError() IcmpErrorIoPending when the request is under way: the
    // routine then runs exactly once. Any other lastError() is a failure and the
    // routine never runs. The reply buffer must hold an IcmpEchoReply and the
    // request data and stay valid until the routine has run.
    quint32 sendEcho2(IcmpCompletionRoutine routine, void* context, quint32 destination,
                      const void* requestData, quint16 requestSize, char* replyBuffer, quint32 replySize,
                      quint32 timeout);

    // The number of replies in a buffer the request filled; 0 (with lastError()
    // set to the status) when the request timed out.
    static quint32 parseReplies(char* replyBuffer, quint32 replySize);

    static int lastError();

    ~IcmpEcho() override;

private:
    friend class EchoSocket;

    IcmpEcho();
    // Forgets a pending request: its routine will not run.
    void cancel();
    void complete(const IcmpAnswer& answer);
    void timeOut();

    quint32 m_destination = 0;
    quint16 m_sequence = 0;
    bool m_pending = false;
    char* m_replyBuffer = nullptr;
    quint32 m_replySize = 0;
    IcmpCompletionRoutine m_routine = nullptr;
    void* m_context = nullptr;
    QElapsedTimer m_sent;
    QTimer m_timeout;
};

} // namespace host
