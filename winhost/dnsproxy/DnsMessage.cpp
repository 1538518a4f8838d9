/*
 * Reads just enough of a DNS datagram to route it, and builds record-less replies from a query's
 * own bytes. isQueryHeader and parseQuery read the fixed 12-byte header and the first question's
 * name and type. answer copies the header and question back with response flags and a code.
 * messageId lets replies be paired with queries. Multi-byte fields are big-endian, read and
 * written through readUint16 and writeUint16.
 */
#include "DnsMessage.h"

#include <QMap>
#include <QtEndian>

namespace DnsMessage {
namespace {

const int headerSize = 12;
const int maxNameSize = 255;
const quint16 responseFlag = 0x8000;
const quint16 opcodeMask = 0x7800;
const quint16 recursionDesiredFlag = 0x0100;
const quint16 recursionAvailableFlag = 0x0080;

// No bounds check: callers must ensure offset + 2 does not exceed the size.
quint16 readUint16(const QByteArray& data, int offset)
{
    return qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(data.constData()) + offset);
}

void writeUint16(QByteArray& data, int offset, quint16 value)
{
    qToBigEndian<quint16>(value, reinterpret_cast<uchar*>(data.data()) + offset);
}

// The labels of an uncompressed name (queries carry no pointers), joined by dots.
bool readName(const QByteArray& data, int* offset, QString* name)
{
    QStringList labels;
    int size = 0;
    // Each label is a length byte followed by that many bytes, and a zero byte ends the name.
    // Lengths above 63 are refused, which also rejects compression pointers (length bytes of 192
    // and up).
    while (*offset < data.size()) {
        const int length = static_cast<uchar>(data.at(*offset));
        ++*offset;
        if (length == 0) {
            *name = labels.join(QLatin1Char('.')).toLower();
            return true;
        }
        size += length + 1;
        if (length > 63 || size > maxNameSize || *offset + length > data.size())
            return false;
        labels.append(QString::fromLatin1(data.constData() + *offset, length));
        *offset += length;
    }
    // Data ran out before the terminating zero byte.
    return false;
}

} // namespace

bool isQueryHeader(const QByteArray& datagram)
{
    return datagram.size() >= headerSize && (readUint16(datagram, 2) & responseFlag) == 0;
}

bool parseQuery(const QByteArray& datagram, Query* query)
{
    // The question count at offset 4 must be nonzero; only the first question is read.
    if (!isQueryHeader(datagram) || readUint16(datagram, 4) == 0)
        return false;
    int offset = headerSize;
    // After the name, the two-byte type and two-byte class must both be present.
    if (!readName(datagram, &offset, &query->name) || offset + 4 > datagram.size())
        return false;
    query->id = readUint16(datagram, 0);
    query->type = readUint16(datagram, offset);
    query->questionEnd = offset + 4;
    return true;
}

QByteArray answer(const QByteArray& query, int questionEnd, ResponseCode code)
{
    // Keeps the header and first question and drops anything after them; with questionEnd 0, only
    // the 12 header bytes remain.
    QByteArray reply = query.left(qMax(questionEnd, headerSize));
    const quint16 flags = readUint16(query, 2);
    // Sets the response bit, keeps the query's opcode and recursion-desired bits, sets recursion
    // available and puts the code in the low bits; e.g. query flags 0x0100 with Refused give
    // 0x8185.
    writeUint16(reply, 2,
                responseFlag | (flags & (opcodeMask | recursionDesiredFlag)) | recursionAvailableFlag | code);
    // The question count is 1 only when a question was kept; the answer, authority and additional
    // counts are zero because no records follow.
    writeUint16(reply, 4, questionEnd > headerSize ? 1 : 0);
    writeUint16(reply, 6, 0);
    writeUint16(reply, 8, 0);
    writeUint16(reply, 10, 0);
    return reply;
}

quint16 messageId(const QByteArray& message)
{
    // Messages shorter than two bytes give 0.
    return message.size() >= 2 ? readUint16(message, 0) : 0;
}

QString typeName(quint16 type)
{
    static const QMap<quint16, QString> names{
        {1, QStringLiteral("A")},      {2, QStringLiteral("NS")},    {5, QStringLiteral("CNAME")},
        {6, QStringLiteral("SOA")},    {12, QStringLiteral("PTR")},  {15, QStringLiteral("MX")},
        {16, QStringLiteral("TXT")},   {28, QStringLiteral("AAAA")}, {33, QStringLiteral("SRV")},
        {65, QStringLiteral("HTTPS")}, {255, QStringLiteral("ANY")}};
    // Unknown types fall back to their decimal number, e.g. 99 gives "99".
    return names.value(type, QString::number(type));
}

} // namespace DnsMessage
