#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace host {

// Status of an echo reply, with the numbers Windows gives them.
enum IcmpStatus : quint32 {
    IpSuccess = 0,
    IpDestNetUnreachable = 11002,
    IpDestHostUnreachable = 11003,
    IpDestProtUnreachable = 11004,
    IpDestPortUnreachable = 11005,
    IpNoResources = 11006,
    IpPacketTooBig = 11009,
    IpReqTimedOut = 11010,
    IpBadRoute = 11012,
    IpTtlExpiredTransit = 11013,
    IpTtlExpiredReassem = 11014,
    IpParamProblem = 11015,
    IpSourceQuench = 11016,
    IpGeneralFailure = 11050,
};

// What an ICMP message says about one of our echo requests.
struct IcmpAnswer
{
    // The request it answers.
    quint16 identifier = 0;
    quint16 sequence = 0;
    // Who sent it, network byte order.
    quint32 address = 0;
    // An echo reply must come from the request's destination; an error may come
    // from any router on the way.
    bool isEchoReply = false;
    quint32 status = IpGeneralFailure;
    // Bytes of IP options the reply carried.
    quint16 optionsSize = 0;
    // The echoed data.
    QByteArray data;
};

// The ICMP messages of an echo, as bytes: building requests and reading what
// comes back. Pure functions, without sockets.
namespace IcmpPacket {

constexpr int HeaderSize = 8;

// The Internet checksum (RFC 1071) of the bytes.
quint16 checksum(const QByteArray& bytes);

// An echo request (type 8) with its checksum filled in.
QByteArray echoRequest(quint16 identifier, quint16 sequence, const QByteArray& data);

// The status of an ICMP error of this type and code.
quint32 statusOf(quint8 type, quint8 code);

// A packet as a raw ICMP socket reads it, its IP header first: an echo reply, or
// an error that quotes one of our requests. Empty for anything else.
std::optional<IcmpAnswer> readRawPacket(const QByteArray& packet);

// A message as a datagram ICMP socket reads it, without IP header: an echo reply
// to the socket's own identifier (the kernel filters by it). Empty for anything else.
std::optional<IcmpAnswer> readDatagramReply(const QByteArray& message, quint32 from, quint16 identifier);

// An error that a datagram socket's error queue reports for the request it
// quotes (its ICMP header first). Empty when the quote is too short.
std::optional<IcmpAnswer> readQueuedError(const QByteArray& request, quint8 type, quint8 code,
                                          quint32 offender, quint16 identifier);

} // namespace IcmpPacket
} // namespace host
