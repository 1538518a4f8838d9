#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QString>

// The connection state of the client, shared by the protocol clients, the VPN
// core and the user interface. The values travel as integers to QML.
class ConnectionState
{
    Q_GADGET
    Q_DECLARE_TR_FUNCTIONS(ConnectionState)

public:
    enum Id {
        Disconnected = 0,
        Preparing = 1,
        Connecting = 2,
        Connected = 3,
        Disconnecting = 4,
        Reconnecting = 5,
        Error = 6,
        Unknown = 7,
    };
    Q_ENUM(Id)

    // The plain name of the state; quoted wraps it as '<name>'.
    static QString name(Id id, bool quoted = false);
    // The translated text the user interface shows for the state.
    static QString displayText(Id id);
};

Q_DECLARE_METATYPE(ConnectionState::Id)
