#pragma once

#include <QList>
#include <QString>

// One IPv4 prefix: a network address and the number of its leading bits that
// count ("10.0.0.0/24"; a single address is a /32). A value type.
class Ipv4Range
{
public:
    Ipv4Range() = default;
    // The bits of address after the prefix are cleared.
    Ipv4Range(quint32 address, int prefixLength);

    // "a.b.c.d" or "a.b.c.d/n": four decimal numbers from 0 to 255 without signs,
    // blanks or leading zeros, n from 0 to 32, and no address bit set after the
    // prefix ("10.0.0.1/24" is refused: which range was meant?). False, leaving
    // range as it was, for anything else.
    static bool parse(const QString& text, Ipv4Range* range);
    // A range under the rule above but for address bits set after the prefix.
    static bool hasBitsAfterPrefix(const QString& text);
    // The dotted address alone, under the same rule.
    static bool parseAddress(const QString& text, quint32* address);
    static QString addressText(quint32 address);

    // The fewest prefixes that together hold exactly the addresses first to last.
    static QList<Ipv4Range> coverOf(quint64 first, quint64 last);

    quint32 address() const { return m_address; }
    int prefixLength() const { return m_prefixLength; }
    quint32 first() const { return m_address; }
    quint32 last() const { return m_address | ~netmask(); }
    quint32 netmask() const;

    bool contains(quint32 address) const { return address >= first() && address <= last(); }
    bool contains(const Ipv4Range& other) const { return contains(other.first()) && contains(other.last()); }

    // "10.0.0.0/24", "10.0.0.1/32".
    QString toString() const;
    QString netmaskText() const { return addressText(netmask()); }

    bool operator==(const Ipv4Range& other) const
    {
        return m_address == other.m_address && m_prefixLength == other.m_prefixLength;
    }
    bool operator!=(const Ipv4Range& other) const { return !(*this == other); }
    bool operator<(const Ipv4Range& other) const
    {
        return m_address != other.m_address ? m_address < other.m_address
                                            : m_prefixLength < other.m_prefixLength;
    }

private:
    quint32 m_address = 0;
    int m_prefixLength = 32;
};
