#pragma once

#include "Ipv4Range.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

// What may go around the tunnel, and how the list becomes routes. The add-address
// dialog asks entryError before an entry joins the list; a connection takes
// excludedRanges of the list, so an entry edited into the settings by hand is
// held to the same rule.
class SplitTunnelingRules
{
    Q_DECLARE_TR_FUNCTIONS(SplitTunnelingRules)

public:
    // Enough for every network a user keeps outside; each entry costs the
    // WireGuard tunnel up to 31 routes.
    static const int MaximumEntries = 200;

    // Why text cannot join the entries, or an empty text. tunnelAddresses are the
    // addresses that must stay inside the tunnel: the VPN servers and the
    // tunnel's own network.
    static QString entryError(const QString& text, const QStringList& entries,
                              const QList<quint32>& tunnelAddresses);

    // The ranges of the valid entries that leave every tunnel address inside,
    // merged into the fewest prefixes; the entries left out go to refused.
    static QList<Ipv4Range> excludedRanges(const QStringList& entries, const QList<quint32>& tunnelAddresses,
                                           QStringList* refused = nullptr);

    // The dotted IPv4 addresses among the texts (host names and IPv6 are left out).
    static QList<quint32> addressesOf(const QStringList& texts);

    // The fewest prefixes that hold the addresses of the ranges, in address order.
    static QList<Ipv4Range> merged(const QList<Ipv4Range>& ranges);
    // The fewest prefixes that hold every IPv4 address outside the ranges.
    static QList<Ipv4Range> complement(const QList<Ipv4Range>& ranges);

private:
    static bool coversAny(const Ipv4Range& range, const QList<quint32>& addresses);
};
