#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One product of the provider, as the products reply lists it.
struct TariffPlan
{
    int id = 0;
    QString name;
    QString price;

    // The plans of the reply body in reply order; none (with critical log lines)
    // when the body is empty or no JSON.
    static QList<TariffPlan> listFromReply(const QByteArray& body);
};
