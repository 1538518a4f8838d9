// The ICMP messages of an echo as bytes: the requests the echo handle sends and
// what it reads from raw and datagram ICMP sockets.

#include "host/IcmpPacket.h"

#include <QtTest>

#include <arpa/inet.h>
#include <cstring>

using namespace host;

namespace {

// Kept in network byte order, as an IPv4 header stores it, so the answer's address can be compared
// directly with this value.
const quint32 source = htonl(0xC0000207); // 192.0.2.7

// An IPv4 header of the given length (options as zero bytes) from source.
QByteArray ipHeader(int length)
{
    // The header is all zero apart from the first byte and the source address, so length must be a
    // multiple of 4.
    QByteArray header(length, '\0');
    // Version 4 goes in the high nibble and the header length in 32-bit words in the low nibble:
    // 20 gives 0x45, and 24 gives 0x46 with four bytes of options.
    header[0] = char(0x40 | (length / 4));
    // The source address sits at byte offset 12 of an IPv4 header.
    std::memcpy(header.data() + 12, &source, sizeof source);
    return header;
}

QByteArray icmpMessage(quint8 type, quint8 code, quint16 identifier, quint16 sequence,
                       const QByteArray& data = {})
{
    // Builds an echo request and then overwrites only its type and code, so identifier, sequence
    // and data stay at the echo positions for every message type.
    QByteArray message = IcmpPacket::echoRequest(identifier, sequence, data);
    message[0] = char(type);
    message[1] = char(code);
    return message;
}

} // namespace

class TestIcmpPacket : public QObject
{
    Q_OBJECT

private slots:
    void checksumOfTheRfcExample()
    {
        // RFC 1071, section 3: the sum is ddf2, its complement 220d.
        QCOMPARE(IcmpPacket::checksum(QByteArray::fromHex("0001f203f4f5f6f7")), quint16(0x220d));
        // An odd last byte counts as the high half of a word.
        QCOMPARE(IcmpPacket::checksum(QByteArray::fromHex("0001f203f4f5f6")), quint16(0x2304));
    }

    // Size HeaderSize + 11 together with mid(8) holding the 11 data bytes makes the header 8
    // bytes: type 8 and code 0, then the checksum, then identifier and sequence big-endian at
    // bytes 4 to 7.
    void echoRequestLayout()
    {
        const QByteArray request = IcmpPacket::echoRequest(0x1234, 0xabcd, "Data Buffer");
        QCOMPARE(request.size(), IcmpPacket::HeaderSize + 11);
        QCOMPARE(request.left(2), QByteArray::fromHex("0800"));
        QCOMPARE(request.mid(4, 4), QByteArray::fromHex("1234abcd"));
        QCOMPARE(request.mid(8), QByteArray("Data Buffer"));
        // A message with its checksum in place sums to zero.
        QCOMPARE(IcmpPacket::checksum(request), quint16(0));
    }

    // Maps ICMP type and code pairs to IP status values. Type 3 codes 0 to 4 each have their own
    // status, and code 13 falls under host unreachable. Type 11 is split by code, and a redirect
    // (type 5) falls to a general failure.
    void errorStatus_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("code");
        QTest::addColumn<uint>("status");
        QTest::newRow("network unreachable") << 3 << 0 << uint(IpDestNetUnreachable);
        QTest::newRow("host unreachable") << 3 << 1 << uint(IpDestHostUnreachable);
        QTest::newRow("protocol unreachable") << 3 << 2 << uint(IpDestProtUnreachable);
        QTest::newRow("port unreachable") << 3 << 3 << uint(IpDestPortUnreachable);
        QTest::newRow("fragmentation needed") << 3 << 4 << uint(IpPacketTooBig);
        QTest::newRow("administratively prohibited") << 3 << 13 << uint(IpDestHostUnreachable);
        QTest::newRow("ttl expired in transit") << 11 << 0 << uint(IpTtlExpiredTransit);
        QTest::newRow("reassembly time exceeded") << 11 << 1 << uint(IpTtlExpiredReassem);
        QTest::newRow("parameter problem") << 12 << 0 << uint(IpParamProblem);
        QTest::newRow("source quench") << 4 << 0 << uint(IpSourceQuench);
        QTest::newRow("redirect") << 5 << 0 << uint(IpGeneralFailure);
    }

    void errorStatus()
    {
        QFETCH(int, type);
        QFETCH(int, code);
        QFETCH(uint, status);
        QCOMPARE(uint(IcmpPacket::statusOf(quint8(type), quint8(code))), status);
    }

    // Each row is a packet as a raw socket delivers it, IPv4 header first, together with whether
    // readRawPacket yields an answer and, if so, the fields expected in it.
    void rawPackets_data()
    {
        QTest::addColumn<QByteArray>("packet");
        QTest::addColumn<bool>("read");
        QTest::addColumn<bool>("echoReply");
        QTest::addColumn<uint>("status");
        QTest::addColumn<int>("optionsSize");
        QTest::addColumn<QByteArray>("data");
        // The request that error rows quote after their own ICMP header: an error answer is
        // matched by the identifier 0x1234 and sequence 7 in this quote.
        const QByteArray request = ipHeader(20) + icmpMessage(8, 0, 0x1234, 7);
        QTest::newRow("echo reply") << ipHeader(20) + icmpMessage(0, 0, 0x1234, 7, "Data Buffer") << true
                                    << true << uint(IpSuccess) << 0 << QByteArray("Data Buffer");
        // A header length of 24 means four option bytes. They are reported as optionsSize 4, and
        // the ICMP message starts after them.
        QTest::newRow("echo reply with options") << ipHeader(24) + icmpMessage(0, 0, 0x1234, 7) << true
                                                 << true << uint(IpSuccess) << 4 << QByteArray();
        // The error's own identifier and sequence are 0; the expected 0x1234 and 7 come from the
        // quoted request, and the status comes from type 3 code 1.
        QTest::newRow("unreachable quoting our request")
            << ipHeader(20) + icmpMessage(3, 1, 0, 0) + request << true << false
            << uint(IpDestHostUnreachable) << 0 << QByteArray();
        QTest::newRow("ttl expired quoting our request")
            << ipHeader(20) + icmpMessage(11, 0, 0, 0) + request << true << false << uint(IpTtlExpiredTransit)
            << 0 << QByteArray();
        // The quoted message is an echo reply, not a request, so the error is not read as an
        // answer.
        QTest::newRow("error quoting something else")
            << ipHeader(20) + icmpMessage(3, 1, 0, 0) + ipHeader(20) + icmpMessage(0, 0, 0x1234, 7) << false
            << false << 0u << 0 << QByteArray();
        // 24 bytes quote only the 20-byte IP header and 4 ICMP bytes, too few to reach identifier
        // and sequence.
        QTest::newRow("error with a cut quote") << ipHeader(20) + icmpMessage(3, 1, 0, 0) + request.left(24)
                                                << false << false << 0u << 0 << QByteArray();
        // The host's own outgoing echo request (type 8) comes back on the raw socket and must be
        // ignored.
        QTest::newRow("a request seen on the raw socket")
            << request << false << false << 0u << 0 << QByteArray();
        QTest::newRow("shorter than an IP header")
            << ipHeader(20).left(19) << false << false << 0u << 0 << QByteArray();
        // The header claims 24 bytes, leaving only 4 bytes of ICMP, fewer than the 8-byte ICMP
        // header.
        QTest::newRow("header without ICMP")
            << ipHeader(24) + QByteArray(4, '\0') << false << false << 0u << 0 << QByteArray();
    }

    void rawPackets()
    {
        QFETCH(QByteArray, packet);
        QFETCH(bool, read);
        QFETCH(bool, echoReply);
        QFETCH(uint, status);
        QFETCH(int, optionsSize);
        QFETCH(QByteArray, data);
        const std::optional<IcmpAnswer> answer = IcmpPacket::readRawPacket(packet);
        QCOMPARE(answer.has_value(), read);
        if (!read)
            return;
        // Every readable row is built with identifier 0x1234 and sequence 7, so these checks are
        // shared by all of them.
        QCOMPARE(answer->identifier, quint16(0x1234));
        QCOMPARE(answer->sequence, quint16(7));
        QCOMPARE(answer->address, source);
        QCOMPARE(answer->isEchoReply, echoReply);
        QCOMPARE(uint(answer->status), status);
        QCOMPARE(int(answer->optionsSize), optionsSize);
        QCOMPARE(answer->data, data);
    }

    void datagramReplies()
    {
        // A datagram ICMP socket yields the message without an IP header. The caller supplies the
        // sender address and the socket's identifier, and 99 in the packet is replaced by 0x1234.
        const auto reply = IcmpPacket::readDatagramReply(icmpMessage(0, 0, 99, 7, "abc"), source, 0x1234);
        QVERIFY(reply);
        // The kernel gave the socket its own identifier and filters by it.
        QCOMPARE(reply->identifier, quint16(0x1234));
        QCOMPARE(reply->sequence, quint16(7));
        QCOMPARE(reply->address, source);
        QVERIFY(reply->isEchoReply);
        QCOMPARE(reply->data, QByteArray("abc"));
        // A type 8 message is no reply, and 7 bytes are shorter than an ICMP header; both give no
        // answer.
        QVERIFY(!IcmpPacket::readDatagramReply(icmpMessage(8, 0, 99, 7), source, 0x1234));
        QVERIFY(!IcmpPacket::readDatagramReply(QByteArray(7, '\0'), source, 0x1234));
    }

    void queuedErrors()
    {
        // Type and code arrive separately from the quoted request: 3 and 3 give port unreachable.
        // The sequence is read from the request, while the identifier is the one passed in.
        const auto error = IcmpPacket::readQueuedError(icmpMessage(8, 0, 99, 7), 3, 3, source, 0x1234);
        QVERIFY(error);
        QCOMPARE(error->identifier, quint16(0x1234));
        QCOMPARE(error->sequence, quint16(7));
        QCOMPARE(error->address, source);
        QVERIFY(!error->isEchoReply);
        QCOMPARE(uint(error->status), uint(IpDestPortUnreachable));
        QVERIFY(!IcmpPacket::readQueuedError(QByteArray(7, '\0'), 3, 3, source, 0x1234));
    }
};

QTEST_GUILESS_MAIN(TestIcmpPacket)
#include "test_icmppacket.moc"
