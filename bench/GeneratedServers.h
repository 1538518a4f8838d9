#pragma once

#include "Server.h"

#include <QStringList>

// A server list of `count` servers spread over 40 countries, for the benchmarks of
// the server list models and pages.
inline Servers generatedServers(int count)
{
    const QStringList countries{"AT", "AU", "BE", "BG", "BR", "CA", "CH", "CZ", "DE", "DK",
                                "EE", "ES", "FI", "FR", "GB", "GR", "HK", "HU", "IE", "IL",
                                "IN", "IS", "IT", "JP", "LT", "LU", "LV", "MX", "NL", "NO",
                                "NZ", "PL", "PT", "RO", "RS", "SE", "SG", "SK", "TR", "US"};
    Servers servers;
    for (int i = 0; i < count; ++i) {
        Server server;
        server.countryCode = countries.at(i % countries.size());
        server.city = QStringLiteral("City %1").arg(i % 250);
        server.ip = QStringLiteral("10.%1.%2.%3").arg(i / 65536).arg(i / 256 % 256).arg(i % 256);
        server.id = server.ip;
        server.name = QStringLiteral("%1%2.vpn.example.net").arg(server.countryCode.toLower()).arg(i);
        servers.append(server);
    }
    return servers;
}
