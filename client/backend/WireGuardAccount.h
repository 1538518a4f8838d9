#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

// The account data the WireGuard protocol needs, as the backend's private
// accounts reply gives it.
struct WireGuardAccount
{
    quint64 id = 0;
    QString username;
    QString status;
    QString updated;
    QString created;
    QString publicKey;
    QString privateKey;
    // The client's tunnel address.
    QString address;

    // A known account that is not switched off.
    bool isUsable() const { return id != 0 && status != QLatin1String("Disabled"); }

    // From the reply body; a default account (with critical log lines) when the
    // body is empty or no JSON.
    static WireGuardAccount fromReply(const QByteArray& body);
};

Q_DECLARE_METATYPE(WireGuardAccount)
