/*
 * Stateless lookups over a Servers list by country code, address, host name or search phrase, plus
 * two functions that set the favourite mark in place. A lookup that finds nothing returns an empty
 * Server, an empty list or the text it was given.
 */
#include "ServerLookup.h"

#include "AddressText.h"
#include "CountryNames.h"

#include <algorithm>

QStringList countryCodes(const Servers& servers)
{
    QStringList codes;
    for (const Server& server : servers)
        codes.append(server.countryCode.toLower());
    // Codes are lowered before duplicates are removed, so "DE" and "de" collapse into one "de".
    codes.removeDuplicates();
    std::sort(codes.begin(), codes.end());
    return codes;
}

QStringList countryNames(const Servers& servers)
{
    // Unlike countryCodes, codes are not lowered, so codes that differ only in case are removed as
    // duplicates separately and each is looked up on its own.
    QStringList codes;
    for (const Server& server : servers)
        codes.append(server.countryCode);
    codes.removeDuplicates();

    QStringList names;
    for (const QString& code : qAsConst(codes))
        names.append(countryNameForCode(code));
    // The sort is by name, so the order follows the names and not the codes.
    std::sort(names.begin(), names.end());
    return names;
}

Servers serversOfCountry(const Servers& servers, const QString& code)
{
    Servers result;
    for (const Server& server : servers) {
        if (server.countryCode.compare(code, Qt::CaseInsensitive) == 0)
            result.append(server);
    }
    return result;
}

Server findByIp(const Servers& servers, const QString& ip)
{
    const auto found = std::find_if(servers.cbegin(), servers.cend(),
                                    [&ip](const Server& server) { return server.ip == ip; });
    // The first server with that address wins; with no match a default Server is returned.
    return found == servers.cend() ? Server() : *found;
}

QString ipForName(const Servers& servers, const QString& name)
{
    for (const Server& server : servers) {
        if (server.name == name)
            return server.ip;
    }
    // An unknown name comes back unchanged, so the result alone does not show whether a server was
    // found.
    return name;
}

QString displayNameForId(const Servers& servers, const QString& id)
{
    // Ids that are not IPv4 addresses are returned without searching.
    if (!isIPv4Address(id))
        return id;
    const Server server = findByIp(servers, id);
    return server.isEmpty() ? id : server.name;
}

QStringList ipList(const Servers& servers)
{
    QStringList ips;
    ips.reserve(servers.size());
    for (const Server& server : servers)
        ips.append(server.ip);
    return ips;
}

void setFavoriteByIp(Servers& servers, const QString& id, bool favorite)
{
    if (!isIPv4Address(id))
        return;
    for (Server& server : servers) {
        if (server.ip == id)
            server.favorite = favorite;
    }
}

namespace {

bool favoriteEntryMatches(const Server& server, const QString& entry)
{
    // A two-letter entry matches only country rows, and only by exact, case-sensitive code; on
    // other servers it falls through to the address and host-name checks.
    if (entry.size() == 2 && server.countryServer)
        return server.countryCode == entry;
    if (isIPv4Address(entry))
        return server.ip == entry;
    if (isHostName(entry))
        return server.name == entry;
    return false;
}

} // namespace

void applyFavorites(Servers& servers, const QStringList& favorites)
{
    for (Server& server : servers) {
        // Each mark is recomputed from the list, so an empty favourites list clears every mark.
        server.favorite = std::any_of(favorites.cbegin(), favorites.cend(), [&server](const QString& entry) {
            return favoriteEntryMatches(server, entry);
        });
    }
}

// A phrase never holds a line break (searches simplify it), so it cannot match
// across two fields.
QString searchKey(const Server& server)
{
    // Line breaks separate the fields, so a phrase cannot run from the end of one field into the
    // start of the next.
    return (server.countryDisplayName() + QLatin1Char('\n') + server.city + QLatin1Char('\n') + server.name)
        .toLower();
}

bool matchesSearch(const Server& server, const QString& phrase)
{
    // An empty phrase is contained in every key, so it matches every server.
    return searchKey(server).contains(phrase.toLower());
}
