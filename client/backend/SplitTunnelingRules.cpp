/*
 * Checks split tunnelling entries and turns them into routes. entryError vets one text for the add
 * dialog. excludedRanges applies the same tests to a whole stored list, capped at MaximumEntries.
 * merged and complement both go through unionOf, which sorts the ranges and joins touching ones
 * into inclusive 64-bit intervals; Ipv4Range::coverOf then cuts each interval back into prefixes.
 * coversAny keeps any range that holds a tunnel address out of both entryError and excludedRanges.
 */
#include "SplitTunnelingRules.h"

#include <algorithm>

namespace {

// Inclusive bounds held in 64 bits, so that last + 1 and the end of the space, 2^32, can be
// written without wrapping.
struct Interval
{
    quint64 first;
    quint64 last;
};

// The ranges as sorted intervals, touching and overlapping ones joined.
QList<Interval> unionOf(QList<Ipv4Range> ranges)
{
    // The pass below compares each range only with the last interval, so it needs the ranges in
    // sorted order.
    std::sort(ranges.begin(), ranges.end());
    QList<Interval> intervals;
    for (const Ipv4Range& range : ranges) {
        if (!intervals.isEmpty() && range.first() <= intervals.last().last + 1)
            intervals.last().last = std::max<quint64>(intervals.last().last, range.last());
        else
            intervals.append({range.first(), range.last()});
    }
    return intervals;
}

} // namespace

QString SplitTunnelingRules::entryError(const QString& text, const QStringList& entries,
                                        const QList<quint32>& tunnelAddresses)
{
    Ipv4Range range;
    // Tested before parse, so a text with bits set past its prefix gets its own hint rather than
    // the general format message.
    if (Ipv4Range::hasBitsAfterPrefix(text))
        return tr("Enter a range by its first address, such as 10.0.0.0/24");
    if (!Ipv4Range::parse(text, &range))
        return tr("Enter an address such as 10.0.0.1 or a range such as 10.0.0.0/24");
    // A /0 range holds every address, so it is refused even when no tunnel address is given.
    if (range.prefixLength() == 0 || coversAny(range, tunnelAddresses))
        return tr("This would disable the tunnel: it covers the VPN server or the tunnel's network");
    // Entries are compared as parsed ranges, not as text; entries that fail to parse are passed
    // over.
    for (const QString& entry : entries) {
        Ipv4Range listed;
        if (Ipv4Range::parse(entry, &listed) && listed == range)
            return tr("The list already holds this address");
    }
    // The limit is checked last, so a full list still reports an invalid or duplicate text by its
    // own reason.
    if (entries.size() >= MaximumEntries)
        return tr("The list holds at most %1 entries").arg(MaximumEntries);
    return QString();
}

QList<Ipv4Range> SplitTunnelingRules::excludedRanges(const QStringList& entries,
                                                     const QList<quint32>& tunnelAddresses,
                                                     QStringList* refused)
{
    QList<Ipv4Range> ranges;
    // Only the first MaximumEntries entries can become routes; the rest are sent to refused whole
    // below.
    for (const QString& entry : entries.mid(0, MaximumEntries)) {
        Ipv4Range range;
        if (Ipv4Range::parse(entry, &range) && range.prefixLength() > 0 && !coversAny(range, tunnelAddresses))
            ranges.append(range);
        else if (refused)
            refused->append(entry);
    }
    if (refused)
        *refused += entries.mid(MaximumEntries);
    return merged(ranges);
}

QList<quint32> SplitTunnelingRules::addressesOf(const QStringList& texts)
{
    QList<quint32> addresses;
    for (const QString& text : texts) {
        quint32 address = 0;
        if (Ipv4Range::parseAddress(text, &address))
            addresses.append(address);
    }
    return addresses;
}

QList<Ipv4Range> SplitTunnelingRules::merged(const QList<Ipv4Range>& ranges)
{
    QList<Ipv4Range> prefixes;
    for (const Interval& interval : unionOf(ranges))
        prefixes += Ipv4Range::coverOf(interval.first, interval.last);
    return prefixes;
}

QList<Ipv4Range> SplitTunnelingRules::complement(const QList<Ipv4Range>& ranges)
{
    QList<Ipv4Range> prefixes;
    quint64 next = 0;
    for (const Interval& interval : unionOf(ranges)) {
        if (interval.first > next)
            prefixes += Ipv4Range::coverOf(next, interval.first - 1);
        next = interval.last + 1;
    }
    const quint64 end = quint64(1) << 32;
    if (next < end)
        prefixes += Ipv4Range::coverOf(next, end - 1);
    return prefixes;
}

bool SplitTunnelingRules::coversAny(const Ipv4Range& range, const QList<quint32>& addresses)
{
    // An empty address list never counts as covered.
    return std::any_of(addresses.begin(), addresses.end(),
                       [&](quint32 address) { return range.contains(address); });
}
