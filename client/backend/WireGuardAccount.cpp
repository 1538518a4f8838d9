/*
 * Reads the private accounts reply into a WireGuardAccount, taking every field from the reply's
 * data object.
 */
#include "WireGuardAccount.h"

#include "Utils.h"

#include <QJsonObject>

WireGuardAccount WireGuardAccount::fromReply(const QByteArray& body)
{
    const QJsonObject data = Utils::parseJson(body, QStringLiteral("WireGuardAccount"))
                                 .object()
                                 .value(QLatin1String("data"))
                                 .toObject();
    // Missing or non-string members read as empty text.
    const auto text = [&data](const char* member) { return data.value(QLatin1String(member)).toString(); };

    // With no data object, id stays 0, which isUsable treats as no account.
    WireGuardAccount account;
    // JSON numbers are doubles; ids stay exact up to 2^53, far beyond any account count.
    account.id = data.value(QLatin1String("id")).toVariant().toULongLong();
    account.username = text("username");
    account.status = text("status");
    account.updated = text("updated");
    account.created = text("created");
    account.publicKey = text("wg_public_key");
    account.privateKey = text("wg_private_key");
    account.address = text("wg_ip");
    return account;
}
