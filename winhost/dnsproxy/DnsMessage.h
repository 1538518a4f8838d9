#pragma once

#include <QByteArray>
#include <QString>

// What the proxy reads of a DNS query and the short answers it makes itself.
namespace DnsMessage {

enum ResponseCode : quint8 { FormatError = 1, ServerFailure = 2, Refused = 5 };

struct Query
{
    quint16 id = 0;
    // Lower case, without the final dot; empty for the root.
    QString name;
    quint16 type = 0;
    // Where the first question ends in the datagram.
    int questionEnd = 0;
};

// Whether the datagram holds at least a query header.
bool isQueryHeader(const QByteArray& datagram);
// The header and the first question; false for anything else.
bool parseQuery(const QByteArray& datagram, Query* query);
// An answer without records to a query: its header and first question with the
// response code. Without a question (questionEnd 0) the question is left out.
QByteArray answer(const QByteArray& query, int questionEnd, ResponseCode code);
quint16 messageId(const QByteArray& message);
// "A", "AAAA", ... or the number.
QString typeName(quint16 type);

} // namespace DnsMessage
