/*
 * Parses, prints and builds IPv4 prefixes held as a 32-bit address in host order plus a prefix
 * length. Text goes through parseParts, which splits off the optional "/n" and parses each number
 * strictly. parse and hasBitsAfterPrefix then differ only on whether address bits after the prefix
 * are allowed. coverOf turns an address span into the fewest aligned prefixes.
 */
#include "Ipv4Range.h"

#include <QStringList>

namespace {

// Decimal digits only, without signs, blanks or leading zeros.
bool parseNumber(const QString& text, int maximumDigits, quint32* value)
{
    // The digit cap keeps the loop from overflowing: at most 999 for an octet and 99 for a length,
    // both checked again by the callers.
    if (text.isEmpty() || text.size() > maximumDigits || (text.size() > 1 && text.at(0) == QLatin1Char('0')))
        return false;
    quint32 number = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        number = number * 10 + quint32(c.unicode() - '0');
    }
    *value = number;
    return true;
}

bool parseOctet(const QString& part, quint32* value)
{
    return parseNumber(part, 3, value) && *value <= 255;
}

bool parsePrefixLength(const QString& text, int* length)
{
    quint32 value = 0;
    if (!parseNumber(text, 2, &value) || value > 32)
        return false;
    *length = int(value);
    return true;
}

quint32 maskOf(int prefixLength)
{
    // A length of 0 is handled apart because shifting a 32-bit value by 32 is undefined; for 24
    // the mask is 0xFFFFFF00.
    return prefixLength == 0 ? 0 : ~quint32(0) << (32 - prefixLength);
}

// The address and the length, no matter which bits are set after the prefix.
bool parseParts(const QString& text, quint32* address, int* prefixLength)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    *prefixLength = 32;
    return parts.size() <= 2 && Ipv4Range::parseAddress(parts.first(), address) &&
           (parts.size() == 1 || parsePrefixLength(parts.last(), prefixLength));
}

} // namespace

Ipv4Range::Ipv4Range(quint32 address, int prefixLength)
    : m_address(address & maskOf(prefixLength)), m_prefixLength(prefixLength)
{
}

bool Ipv4Range::parse(const QString& text, Ipv4Range* range)
{
    quint32 address = 0;
    int prefixLength = 32;
    if (!parseParts(text, &address, &prefixLength) || (address & ~maskOf(prefixLength)) != 0)
        return false;
    *range = Ipv4Range(address, prefixLength);
    return true;
}

bool Ipv4Range::hasBitsAfterPrefix(const QString& text)
{
    quint32 address = 0;
    int prefixLength = 32;
    return parseParts(text, &address, &prefixLength) && (address & ~maskOf(prefixLength)) != 0;
}

bool Ipv4Range::parseAddress(const QString& text, quint32* address)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    quint32 value = 0;
    for (const QString& part : parts) {
        quint32 octet = 0;
        if (!parseOctet(part, &octet))
            return false;
        value = value << 8 | octet;
    }
    *address = value;
    return true;
}

QString Ipv4Range::addressText(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg(address >> 16 & 0xff)
        .arg(address >> 8 & 0xff)
        .arg(address & 0xff);
}

// Each step takes the largest aligned block that starts at first and ends
// within last.
QList<Ipv4Range> Ipv4Range::coverOf(quint64 first, quint64 last)
{
    QList<Ipv4Range> ranges;
    while (first <= last) {
        int prefixLength = 0;
        while (prefixLength < 32) {
            const quint64 size = quint64(1) << (32 - prefixLength);
            // Example: first 4 and last 9 give 4 to 7 as a /30, then 8 to 9 as a /31. Length 32
            // always fits, so the loop ends. When first is above last the list is empty. The
            // 64-bit values let first step past 0xFFFFFFFF without wrapping.
            if (first % size == 0 && first + size - 1 <= last)
                break;
            ++prefixLength;
        }
        ranges.append(Ipv4Range(quint32(first), prefixLength));
        first += quint64(1) << (32 - prefixLength);
    }
    return ranges;
}

quint32 Ipv4Range::netmask() const
{
    return maskOf(m_prefixLength);
}

QString Ipv4Range::toString() const
{
    return addressText(m_address) + QLatin1Char('/') + QString::number(m_prefixLength);
}
