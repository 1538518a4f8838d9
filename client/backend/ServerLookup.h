#pragma once

#include "Server.h"

#include <QStringList>

// Lookups over a server list. Those that find no record return an empty one.

// Lower-cased country codes of the servers, unique, ascending.
QStringList countryCodes(const Servers& servers);
// English names of the distinct country codes, ascending.
QStringList countryNames(const Servers& servers);
// The servers of one country (code in any case), in list order.
Servers serversOfCountry(const Servers& servers, const QString& code);
Server findByIp(const Servers& servers, const QString& ip);
// The address of the server with this host name, or the name itself.
QString ipForName(const Servers& servers, const QString& name);
// The host name of the server at id when id is a known address, else id.
QString displayNameForId(const Servers& servers, const QString& id);
QStringList ipList(const Servers& servers);
// Marks every server at address id; ids that are not addresses change nothing.
void setFavoriteByIp(Servers& servers, const QString& id, bool favorite);
// Marks the servers the favourites name: country codes mark country rows,
// addresses and host names mark servers. Every other mark is cleared.
void applyFavorites(Servers& servers, const QStringList& favorites);
// Whether the country name, city or host name contains phrase, ignoring case.
bool matchesSearch(const Server& server, const QString& phrase);
// The lower-case text matchesSearch looks in; a lower-case phrase that it
// contains matches.
QString searchKey(const Server& server);
