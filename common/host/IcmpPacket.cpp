/*
 * Builds ICMP echo requests and turns received bytes into IcmpAnswer values for the three ways a
 * socket can deliver them: a raw packet with its IP header, a datagram socket's reply without one,
 * and an error from a datagram socket's error queue. The identifier and sequence in every answer
 * let the caller match it to its request. statusOf maps ICMP error types and codes onto the
 * Windows status numbers for the error paths.
 */
#include "host/IcmpPacket.h"

#include <QtEndian>

#include <cstring>

namespace host {
namespace IcmpPacket {
namespace {

const quint8 echoReplyType = 0;
const quint8 unreachableType = 3;
const quint8 sourceQuenchType = 4;
const quint8 echoRequestType = 8;
const quint8 timeExceededType = 11;
const quint8 parameterProblemType = 12;
const int minimumIpHeaderSize = 20;

quint16 readBigEndian16(const QByteArray& bytes, int offset)
{
    return qFromBigEndian<quint16>(bytes.constData() + offset);
}

bool isError(quint8 type)
{
    return type == unreachableType || type == timeExceededType || type == parameterProblemType ||
           type == sourceQuenchType;
}

int ipHeaderSize(const QByteArray& packet, int offset)
{
    // The low four bits count 32-bit words: a first byte of 0x45 gives 5 * 4 = 20 bytes, and 0x46
    // gives 24.
    return (quint8(packet.at(offset)) & 0x0f) * 4;
}

} // namespace

quint16 checksum(const QByteArray& bytes)
{
    quint32 sum = 0;
    // Sums 16-bit big-endian words; an odd last byte counts as the high byte, so a trailing 0x01
    // adds 0x0100.
    for (int i = 0; i + 1 < bytes.size(); i += 2)
        sum += readBigEndian16(bytes, i);
    if (bytes.size() % 2)
        sum += quint32(quint8(bytes.at(bytes.size() - 1))) << 8;
    // Folds the carries back in: 0x1FFFE becomes 0xFFFE + 1 = 0xFFFF, whose complement is 0.
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return quint16(~sum);
}

QByteArray echoRequest(quint16 identifier, quint16 sequence, const QByteArray& data)
{
    QByteArray packet(HeaderSize, '\0');
    packet[0] = char(echoRequestType);
    qToBigEndian<quint16>(identifier, packet.data() + 4);
    qToBigEndian<quint16>(sequence, packet.data() + 6);
    packet.append(data);
    // The checksum is taken while bytes 2 and 3 are still zero, as the checksum field must be when
    // it is computed.
    qToBigEndian<quint16>(checksum(packet), packet.data() + 2);
    return packet;
}

quint32 statusOf(quint8 type, quint8 code)
{
    switch (type) {
    case unreachableType:
        switch (code) {
        case 0:
            return IpDestNetUnreachable;
        case 2:
            return IpDestProtUnreachable;
        case 3:
            return IpDestPortUnreachable;
        case 4:
            return IpPacketTooBig;
        default:
            // Code 1 and every code not listed above count as host unreachable.
            return IpDestHostUnreachable;
        }
    case timeExceededType:
        return code == 0 ? IpTtlExpiredTransit : IpTtlExpiredReassem;
    case parameterProblemType:
        return IpParamProblem;
    case sourceQuenchType:
        return IpSourceQuench;
    default:
        return IpGeneralFailure;
    }
}

std::optional<IcmpAnswer> readRawPacket(const QByteArray& packet)
{
    if (packet.size() < minimumIpHeaderSize)
        return std::nullopt;
    const int headerSize = ipHeaderSize(packet, 0);
    if (packet.size() < headerSize + HeaderSize)
        return std::nullopt;
    IcmpAnswer answer;
    // Bytes 12 to 15 of the IP header are the source address, copied as they are so they stay in
    // network byte order.
    std::memcpy(&answer.address, packet.constData() + 12, sizeof answer.address);
    const quint8 type = quint8(packet.at(headerSize));

    if (type == echoReplyType) {
        answer.identifier = readBigEndian16(packet, headerSize + 4);
        answer.sequence = readBigEndian16(packet, headerSize + 6);
        answer.isEchoReply = true;
        answer.status = IpSuccess;
        answer.optionsSize = quint16(headerSize - minimumIpHeaderSize);
        answer.data = packet.mid(headerSize + HeaderSize);
        return answer;
    }
    if (!isError(type))
        return std::nullopt;
    // An error quotes the request's IP header and the first bytes of its ICMP header.
    const int quoted = headerSize + HeaderSize;
    if (packet.size() < quoted + minimumIpHeaderSize)
        return std::nullopt;
    // With 20-byte headers on both levels, the error's ICMP header sits at 20, the quoted IP
    // header at 28 and the quoted echo request at 48, so the packet needs at least 56 bytes.
    const int request = quoted + ipHeaderSize(packet, quoted);
    if (packet.size() < request + HeaderSize || quint8(packet.at(request)) != echoRequestType)
        return std::nullopt;
    answer.identifier = readBigEndian16(packet, request + 4);
    answer.sequence = readBigEndian16(packet, request + 6);
    answer.status = statusOf(type, quint8(packet.at(headerSize + 1)));
    return answer;
}

std::optional<IcmpAnswer> readDatagramReply(const QByteArray& message, quint32 from, quint16 identifier)
{
    if (message.size() < HeaderSize || quint8(message.at(0)) != echoReplyType)
        return std::nullopt;
    IcmpAnswer answer;
    // The identifier comes from the caller, not from bytes 4 and 5 of the message.
    answer.identifier = identifier;
    answer.sequence = readBigEndian16(message, 6);
    answer.address = from;
    answer.isEchoReply = true;
    answer.status = IpSuccess;
    answer.data = message.mid(HeaderSize);
    return answer;
}

std::optional<IcmpAnswer> readQueuedError(const QByteArray& request, quint8 type, quint8 code,
                                          quint32 offender, quint16 identifier)
{
    if (request.size() < HeaderSize)
        return std::nullopt;
    IcmpAnswer answer;
    answer.identifier = identifier;
    answer.sequence = readBigEndian16(request, 6);
    answer.address = offender;
    answer.status = statusOf(type, code);
    return answer;
}

} // namespace IcmpPacket
} // namespace host
