/*
 * Reads and writes the favourite and recent server lists in the "Settings" group of a shared
 * QSettings store. Favourites are cached in memory and written back after each change. Recent
 * servers are stored as names and resolved against a given server list each time they are read.
 */
#include "SavedServers.h"

#include "QuickSettings.h"
#include "ServerLookup.h"

#include <algorithm>

namespace {

const QString groupName = QStringLiteral("Settings");
const QString favoritesKey = QStringLiteral("favorites");
const QString recentServersKey = QStringLiteral("recentServers");
const int maxRecentServers = 3;

} // namespace

SavedServers::SavedServers(QSettings& store) : m_store(store) {}

void SavedServers::load()
{
    // The list in memory is the default, so a store without the key keeps whatever was already
    // there.
    m_favorites = m_store.value(groupName + QLatin1Char('/') + favoritesKey, m_favorites).toStringList();
}

void SavedServers::setFavorite(const QString& serverId, bool set)
{
    if (set) {
        m_favorites.append(serverId);
        // Appending and then dropping duplicates keeps one entry per id, at its first position.
        m_favorites.removeDuplicates();
    } else {
        m_favorites.removeAll(serverId);
    }
    m_store.beginGroup(groupName);
    QuickSettings::writeIfChanged(m_store, favoritesKey, m_favorites);
    m_store.endGroup();
}

Servers SavedServers::recentServers(const Servers& servers) const
{
    const QStringList names = m_store.value(groupName + QLatin1Char('/') + recentServersKey).toStringList();
    Servers recent;
    for (const QString& name : names) {
        const auto found = std::find_if(servers.cbegin(), servers.cend(), [&](const Server& server) {
            // A stored name is kept only if the name derived from some server's address equals it.
            // Names that no server yields are left out, and the list keeps the stored order.
            return displayNameForId(servers, server.ip) == name;
        });
        if (found != servers.cend())
            recent.append(*found);
    }
    return recent;
}

void SavedServers::saveRecentServers(const Servers& servers)
{
    QStringList names;
    for (const Server& server : servers)
        names.append(displayNameForId(servers, server.ip));
    names.removeDuplicates();
    // Drops entries from the front, keeping the newest. Five distinct names leave the last three.
    while (names.size() > maxRecentServers)
        names.removeFirst();

    m_store.beginGroup(groupName);
    QuickSettings::writeIfChanged(m_store, recentServersKey, names);
    m_store.endGroup();
    // Pushes the change to permanent storage at once rather than waiting for QSettings to do it
    // later.
    m_store.sync();
}
