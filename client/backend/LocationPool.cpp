/*
 * Exposes weakly held locations to QML by index and reports the country flag and name of the first
 * one. The expanded-mode flag emits only on a real change.
 */
#include "LocationPool.h"

#include "Location.h"

#include <QCoreApplication>
#include <QDebug>

LocationPool::LocationPool(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("LocationPool"));
}

void LocationPool::setExpandedMode(bool expanded)
{
    if (m_expandedMode == expanded)
        return;
    m_expandedMode = expanded;
    emit expandedModeChanged(expanded);
}

Location* LocationPool::locationAtIndex(int index) const
{
    // Out-of-range requests are logged as critical and give null, which QML reads as no object.
    if (index < 0 || index >= m_locations.size()) {
        qCritical().noquote() << objectName() +
                                     QStringLiteral(": Requested location out of range: %1").arg(index);
        return nullptr;
    }
    return m_locations.at(index).data();
}

QString LocationPool::countryFlagSource() const
{
    // A pointer cleared because its location was deleted also falls back to the empty values.
    const Location* first = m_locations.isEmpty() ? nullptr : m_locations.first().data();
    return first ? first->countryFlagSource() : QString();
}

QString LocationPool::countryName() const
{
    const Location* first = m_locations.isEmpty() ? nullptr : m_locations.first().data();
    return first ? first->countryName() : QCoreApplication::translate("Location", "Not set");
}
