/*
 * Builds and compares server list rows. It has a constructor for synthetic country and header
 * rows, an emptiness test for lookups that found nothing, and display texts. Equality and hashing
 * both cover the shared record's fields plus id, capacity and both row flags, leaving cpu out.
 */
#include "Server.h"

#include "CountryNames.h"

#include <QUuid>

Server::Server(const QString& key, const QString& label)
{
    countryCode = key;
    countryServer = true;
    // Each construction gets a fresh id, so two country rows for the same code never compare
    // equal.
    id = QUuid::createUuid().toString();
    if (!label.isEmpty()) {
        name = label;
        serviceHeader = true;
    }
}

bool Server::isEmpty() const
{
    // A country row is empty only when both its code and its id are blank. A row built by the
    // constructor always has a UUID id.
    if (countryServer)
        return countryCode.isEmpty() && id.isEmpty();
    return city.isEmpty() && countryCode.isEmpty() && ip.isEmpty() && name.isEmpty() && id.isEmpty() &&
           capacity == 0;
}

QString Server::shortDescription() const
{
    if (countryServer)
        return countryCode;
    return QStringLiteral("%1, %2").arg(countryCode, city);
}

QString Server::countryDisplayName() const
{
    if (serviceHeader)
        return name;
    return countryNameForCode(countryCode);
}

bool Server::operator==(const Server& other) const
{
    return ServerData::operator==(other) && id == other.id && capacity == other.capacity &&
           countryServer == other.countryServer && serviceHeader == other.serviceHeader;
}

uint qHash(const Server& server, uint seed)
{
    // Combines every field that operator== compares, with favorite coming from the base record, so
    // equal servers hash alike.
    QtPrivate::QHashCombine combine;
    seed = combine(seed, server.city);
    seed = combine(seed, server.countryCode);
    seed = combine(seed, server.ip);
    seed = combine(seed, server.name);
    seed = combine(seed, server.id);
    seed = combine(seed, server.capacity);
    seed = combine(seed, server.favorite);
    seed = combine(seed, server.countryServer);
    return combine(seed, server.serviceHeader);
}
