/*
 * Formats a server record for the log and compares two records field by field: city, country code,
 * favourite flag, address and name.
 */
#include "ServerData.h"

#include <QDebug>

QString ServerData::debugText() const
{
    // The favourite flag is written as 1 or 0, and the text fields are quoted.
    return QStringLiteral("City: '%1', country code: '%2', favorite: %3, ip: '%4', name: '%5'")
        .arg(city, countryCode, QString::number(favorite ? 1 : 0), ip, name);
}

void ServerData::log() const
{
    qInfo().noquote() << QStringLiteral("ServerData: ") + debugText();
}

bool ServerData::operator==(const ServerData& other) const
{
    return city == other.city && countryCode == other.countryCode && favorite == other.favorite &&
           ip == other.ip && name == other.name;
}
