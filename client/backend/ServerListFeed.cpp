/*
 * Parses the server list XML in one forward pass. Each <server> element's attributes become a
 * Server, which must pass the skip rules in turn: hidden and inactive, empty, unknown country,
 * duplicate, not available. Kept servers go into a list in document order and into a hash set used
 * for the duplicate check. If the document parses to the end, the list is sorted by lower-cased
 * country code and city. A parse error returns it unsorted.
 */
#include "ServerListFeed.h"

#include "CountryNames.h"

#include <QDebug>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>
#include <vector>

namespace {

// Compared with the raw attribute text, so a load written as "0.0" or "0" does not count as not
// available.
const QString notAvailableCpuText = QStringLiteral("0.00");

void warn(const QString& message)
{
    qWarning().noquote() << QStringLiteral("Server: ") + message;
}

// Walks the feed once, keeping the state the skip rules need.
class FeedReader
{
public:
    explicit FeedReader(const QString& xmlText) : m_reader(xmlText) {}

    Servers read();

private:
    void readServer(const QXmlStreamAttributes& attributes);
    static Server serverFrom(const QXmlStreamAttributes& attributes);
    static Servers sortedByCountryAndCity(const Servers& servers);

    QXmlStreamReader m_reader;
    Servers m_accepted;
    QSet<Server> m_acceptedSet;
    QStringList m_notAvailable;
};

Servers FeedReader::read()
{
    while (!m_reader.atEnd() && !m_reader.hasError()) {
        // Only start tags matter. Elements with any name other than server, nested or not, are
        // passed over.
        if (m_reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (m_reader.name() == QLatin1String("server"))
            readServer(m_reader.attributes());
    }
    if (m_reader.hasError()) {
        warn(QStringLiteral("Cannot parse XML: ") + m_reader.errorString());
        // A broken document returns the servers accepted so far. They stay unsorted, and no
        // not-available warning is written.
        return m_accepted;
    }
    if (!m_notAvailable.isEmpty())
        warn(QStringLiteral("Not available: %1").arg(m_notAvailable.join(QStringLiteral(", "))));
    return sortedByCountryAndCity(m_accepted);
}

void FeedReader::readServer(const QXmlStreamAttributes& attributes)
{
    // A missing or non-numeric attribute reads as 0. A server is dropped without a warning only
    // when both visible and status are 0.
    const int visible = attributes.value(QLatin1String("visible")).toInt(nullptr, 10);
    const int status = attributes.value(QLatin1String("status")).toInt(nullptr, 10);
    if (visible == 0 && status == 0)
        return;

    const Server server = serverFrom(attributes);
    if (server.isEmpty()) {
        warn(QStringLiteral("Server '%1' is not valid, skipped").arg(server.name));
        return;
    }
    // countryNameForCode() returning an empty name means the code is rejected.
    if (countryNameForCode(server.countryCode).isEmpty()) {
        warn(QStringLiteral("Server '%1' does not have valid country code, skipped").arg(server.name));
        return;
    }
    // A duplicate must be equal in every compared field, cpu aside. The same address under another
    // name is therefore not a duplicate.
    if (m_acceptedSet.contains(server)) {
        warn(QStringLiteral("Server '%1' has duplicates, skipped").arg(server.name));
        return;
    }
    // A not-available server is never added to the set. So a later copy of it, with a real load,
    // can still be accepted.
    const QStringRef cpuText = attributes.value(QLatin1String("cpu"));
    if (cpuText == notAvailableCpuText) {
        // Collected and reported in one warning at the end, for example "NL, Amsterdam (0.00)".
        m_notAvailable.append(QStringLiteral("%1 (%2)").arg(server.shortDescription(), cpuText.toString()));
        return;
    }
    m_accepted.append(server);
    m_acceptedSet.insert(server);
}

Server FeedReader::serverFrom(const QXmlStreamAttributes& attributes)
{
    Server server;
    server.cpu = attributes.value(QLatin1String("cpu")).toFloat();
    server.capacity = attributes.value(QLatin1String("capacity")).toInt(nullptr, 10);
    server.ip = attributes.value(QLatin1String("ip")).toString();
    // Feed servers use their address as id, so rows can be found by address.
    server.id = server.ip;
    server.name = attributes.value(QLatin1String("name")).toString();
    server.countryCode = attributes.value(QLatin1String("country")).toString();
    // The feed repeats the code in front of some cities: "NL Amsterdam".
    server.city = attributes.value(QLatin1String("city")).toString();
    // Removes every occurrence of the code followed by a space, matching case. With country "NL",
    // the city "NL Amsterdam" becomes "Amsterdam", while "nl Amsterdam" stays as it is.
    server.city.remove(server.countryCode + QLatin1Char(' '), Qt::CaseSensitive);
    return server;
}

Servers FeedReader::sortedByCountryAndCity(const Servers& servers)
{
    struct Entry
    {
        QString code;
        // Points into the const input list, which outlives the sort, so no Server is copied while
        // sorting.
        const Server* server;
    };
    std::vector<Entry> entries;
    entries.reserve(servers.size());
    for (const Server& server : servers)
        entries.push_back({server.countryCode.toLower(), &server});
    // A stable sort keeps servers with equal code and city in document order. Cities compare by
    // UTF-16 code units, so "berlin" sorts after "Zurich".
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.code != b.code)
            return a.code < b.code;
        return a.server->city < b.server->city;
    });

    Servers sorted;
    sorted.reserve(servers.size());
    for (const Entry& entry : entries)
        sorted.append(*entry.server);
    return sorted;
}

} // namespace

Servers parseServerList(const QString& xmlText)
{
    return FeedReader(xmlText).read();
}
