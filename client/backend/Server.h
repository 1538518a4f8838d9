#pragma once

#include "ServerData.h"

#include <QHash>
#include <QList>
#include <QMetaType>

// One row of the server lists: a feed server, or a synthetic row that stands for
// a whole country or labels a section ("Favorite Servers", "Recent Servers").
struct Server : ServerData
{
    // Feed servers: the ip attribute. Synthetic rows: a fresh braced UUID.
    QString id;
    bool countryServer = false;
    // A section header; its label is held in name.
    bool serviceHeader = false;
    float cpu = 0.0f;
    int capacity = 0;

    Server() = default;
    // A synthetic country row for key; with a label, a section header.
    Server(const QString& key, const QString& label);

    // Lookups that find nothing return an empty record.
    bool isEmpty() const;
    // "DE, Berlin", or the code alone for a country row.
    QString shortDescription() const;
    // The section label for a header, else the English name of the country.
    QString countryDisplayName() const;

    // cpu takes no part: the same server with another load is the same row.
    bool operator==(const Server& other) const;
    bool operator!=(const Server& other) const { return !(*this == other); }
};

using Servers = QList<Server>;

// Consistent with operator==, so accepted servers can be kept in a hash set.
uint qHash(const Server& server, uint seed = 0);

Q_DECLARE_METATYPE(Server)
Q_DECLARE_METATYPE(Servers)
