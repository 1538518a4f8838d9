/*
 * Reads the products reply into TariffPlan values.
 */
#include "TariffPlan.h"

#include "Utils.h"

#include <QJsonArray>
#include <QJsonObject>

QList<TariffPlan> TariffPlan::listFromReply(const QByteArray& body)
{
    const QJsonArray data =
        Utils::parseJson(body, QStringLiteral("TariffPlan")).object().value(QLatin1String("data")).toArray();
    QList<TariffPlan> plans;
    for (const QJsonValue& value : data) {
        // A non-object item still becomes a plan, with id 0 and empty texts, rather than being
        // skipped.
        const QJsonObject item = value.toObject();
        plans.append({item.value(QLatin1String("id")).toInt(), item.value(QLatin1String("name")).toString(),
                      item.value(QLatin1String("price")).toString()});
    }
    return plans;
}
