#pragma once

#include "Server.h"

#include <QSettings>
#include <QStringList>

// The servers the user keeps at hand, in the settings store beside the other
// settings: the favourites ("favorites", written at every change) and the last
// servers connected to ("recentServers").
class SavedServers
{
public:
    explicit SavedServers(QSettings& store);

    // Reads the favourites from the store.
    void load();
    void clearFavorites() { m_favorites.clear(); }

    // Favourites are country codes, server addresses or host names.
    QStringList favorites() const { return m_favorites; }
    void setFavorite(const QString& serverId, bool set);

    // The stored recent servers found in servers, oldest first.
    Servers recentServers(const Servers& servers) const;
    // Keeps the last three distinct servers, by host name.
    void saveRecentServers(const Servers& servers);

private:
    QSettings& m_store;
    QStringList m_favorites;
};
