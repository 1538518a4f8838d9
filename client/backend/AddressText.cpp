/*
 * Classifies server identifier text through Qt's QHostAddress, QUrl and QUuid parsers, and formats
 * a location line.
 */
#include "AddressText.h"

#include <QHostAddress>
#include <QUrl>
#include <QUuid>

bool isIPv4Address(const QString& text)
{
    const QHostAddress address(text);
    // The dot count rejects shorter forms that the parse may accept.
    return address.protocol() == QAbstractSocket::IPv4Protocol && text.count(QLatin1Char('.')) == 3;
}

bool isHostName(const QString& text)
{
    QUrl url;
    url.setHost(text, QUrl::StrictMode);
    return url.isValid() && text.size() != 2;
}

bool isUuid(const QString& text)
{
    return !QUuid::fromString(text).isNull();
}

QString locationText(const QString& place, const QString& address, bool vpn)
{
    return QStringLiteral("%1location in '%2' (%3)")
        .arg(vpn ? QStringLiteral("VPN ") : QString(), place, address);
}
