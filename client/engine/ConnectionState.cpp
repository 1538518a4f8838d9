/*
 * Gives each connection state two texts: a fixed English name for log lines and a translated label
 * for the user interface.
 */
#include "ConnectionState.h"

QString ConnectionState::name(Id id, bool quoted)
{
    QString text;
    switch (id) {
    case Disconnected:
        text = QStringLiteral("Disconnected");
        break;
    case Preparing:
        text = QStringLiteral("Preparing");
        break;
    case Connecting:
        text = QStringLiteral("Connecting");
        break;
    case Connected:
        text = QStringLiteral("Connected");
        break;
    case Disconnecting:
        text = QStringLiteral("Disconnecting");
        break;
    case Reconnecting:
        text = QStringLiteral("Reconnecting");
        break;
    case Error:
        text = QStringLiteral("Error");
        break;
    // Any value outside the listed states, which an integer from QML may be, falls back to
    // Unknown, as does Unknown itself.
    default:
        text = QStringLiteral("Unknown");
        break;
    }
    // name(Connected, true) gives 'Connected' with single quotes around it.
    return quoted ? QStringLiteral("'%1'").arg(text) : text;
}

QString ConnectionState::displayText(Id id)
{
    switch (id) {
    case Disconnected:
        return tr("Disconnected");
    case Preparing:
        return tr("Preparing");
    case Connecting:
        // The states that are still under way end in an ellipsis.
        return tr("Connecting...");
    case Connected:
        return tr("Connected");
    case Disconnecting:
        return tr("Disconnecting...");
    case Reconnecting:
        return tr("Reconnecting...");
    case Error:
        return tr("Error!");
    default:
        return tr("Unknown");
    }
}
