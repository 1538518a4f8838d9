// The DNS proxy stand-in's reading of a query datagram from a local client, and
// the short answers it makes to it.

#include "DnsMessage.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray datagram = FuzzInput::bytes(data, size);
    if (!DnsMessage::isQueryHeader(datagram))
        return 0;
    DnsMessage::Query query;
    const bool parsed = DnsMessage::parseQuery(datagram, &query);
    if (parsed && (query.questionEnd < 12 || query.questionEnd > datagram.size()))
        __builtin_trap(); // the question must lie inside the datagram
    const QByteArray answer =
        DnsMessage::answer(datagram, parsed ? query.questionEnd : 0, DnsMessage::FormatError);
    if (DnsMessage::messageId(answer) != DnsMessage::messageId(datagram))
        __builtin_trap();
    DnsMessage::typeName(query.type);
    return 0;
}
