/*
 * Builds synthetic server data for benchmarks of the server list code: generatedServers fills
 * Server records directly, and generatedFeed writes servers as the backend's XML feed text. Every
 * field comes from the loop index alone, so two calls with the same count give equal output. The
 * two functions share no state and can be called in any order.
 */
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
        // Spreads the index over three octets, e.g. i = 70000 gives 70000/65536 = 1, 70000/256 %
        // 256 = 17 and 70000 % 256 = 112, so 10.1.17.112.
        server.ip = QStringLiteral("10.%1.%2.%3").arg(i / 65536).arg(i / 256 % 256).arg(i % 256);
        // The id is the address, so ids are as distinct as the addresses.
        server.id = server.ip;
        // E.g. i = 8 picks countries[8] = "DE" and gives "de8.vpn.example.net".
        server.name = QStringLiteral("%1%2.vpn.example.net").arg(server.countryCode.toLower()).arg(i);
        servers.append(server);
    }
    return servers;
}

// The backend's feed (serverinfo.xml) of `count` servers in 12 countries.
inline QString generatedFeed(int count)
{
    // The country attribute keeps the case of each entry below, while the name always uses the
    // lower-case form.
    const QStringList countries{"DE", "nl", "US", "fr", "GB", "se", "CH", "it", "ES", "JP", "ca", "AU"};
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<serverList>\n");
    for (int i = 0; i < count; ++i) {
        const QString country = countries.at(i % countries.size());
        // The cpu value is (i*37)%10000/100 + 0.01, from 0.01 to 100.00; e.g. i = 3 gives 111/100
        // + 0.01 = "1.12". %8 fills both the city prefix and the country attribute.
        xml +=
            QStringLiteral("<server visible=\"1\" status=\"1\" cpu=\"%1\" capacity=\"%2\" ip=\"10.%3.%4.%5\" "
                           "name=\"%6%7.vpn.example.net\" city=\"%8 City %9\" country=\"%8\"/>\n")
                .arg(QString::number((i * 37) % 10000 / 100.0 + 0.01, 'f', 2))
                .arg(i % 100)
                .arg(i / 65536)
                .arg(i / 256 % 256)
                .arg(i % 256)
                .arg(country.toLower())
                .arg(i)
                .arg(country)
                .arg((i * 7919) % 500);
    }
    xml += QStringLiteral("</serverList>\n");
    return xml;
}
