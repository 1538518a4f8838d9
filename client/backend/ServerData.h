#pragma once

#include <QMetaType>
#include <QString>

// What the client knows of one VPN server, as the server list feed gives it.
struct ServerData
{
    QString city;
    // Two-letter code, in whatever case the feed uses.
    QString countryCode;
    // Dotted IPv4 text.
    QString ip;
    // Host name.
    QString name;
    bool favorite = false;

    QString debugText() const;
    // Writes debugText() to the log at info level.
    void log() const;

    bool operator==(const ServerData& other) const;
    bool operator!=(const ServerData& other) const { return !(*this == other); }
};

Q_DECLARE_METATYPE(ServerData)
