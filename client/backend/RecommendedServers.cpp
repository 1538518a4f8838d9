/*
 * Walks the ping answers in order and takes the address before the first colon of each. A server
 * found at that address is kept only if its country code, compared lower-cased, has not been taken
 * yet. Walking stops once maxCount servers are kept.
 */
#include "RecommendedServers.h"

#include "ServerLookup.h"

#include <QSet>

Servers recommendedServers(const QStringList& pingAnswers, const Servers& allServers, int maxCount)
{
    Servers recommended;
    QSet<QString> countries;
    for (const QString& answer : pingAnswers) {
        if (recommended.size() >= maxCount)
            break;
        const Server server = findByIp(allServers, answer.section(QLatin1Char(':'), 0, 0));
        if (server.isEmpty() || countries.contains(server.countryCode.toLower()))
            continue;
        countries.insert(server.countryCode.toLower());
        recommended.append(server);
    }
    return recommended;
}
