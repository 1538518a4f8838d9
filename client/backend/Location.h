#pragma once

#include "ServerData.h"

#include <QObject>

// A server or a place as the user interface shows it. Kept by the program:
// whoever hands one to QML keeps it alive.
class Location : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool favorite READ favorite WRITE setFavorite NOTIFY favoriteChanged)

public:
    explicit Location(QObject* parent = nullptr);
    // From a server record, another location or a geo IP reply.
    explicit Location(const ServerData& data, QObject* parent = nullptr);

    const ServerData& data() const { return m_data; }

    Q_INVOKABLE QString city() const { return m_data.city; }
    Q_INVOKABLE QString countryCode() const { return m_data.countryCode; }
    Q_INVOKABLE QString ip() const { return m_data.ip; }
    // The English country name; "Not set" without a country code.
    Q_INVOKABLE QString countryName() const;
    Q_INVOKABLE QString countryAndCity() const;
    Q_INVOKABLE QString countryFlagSource() const;

    bool favorite() const { return m_data.favorite; }
    // A change is stored in the favourites of the settings, by host name.
    void setFavorite(bool favorite);
    // Corrects a location whose address turned out to be a known server.
    void setIpAndCountryCode(const QString& ip, const QString& countryCode);
    // Shows another place in the same object, which QML may hold on to.
    void setData(const ServerData& data) { m_data = data; }

signals:
    void favoriteChanged(bool favorite);

private:
    ServerData m_data;
};
