/*
 * Creates a per-request network access manager, parented to owner so it is deleted with owner at
 * the latest.
 */
#include "NetworkAccess.h"

#include <QNetworkAccessManager>

namespace NetworkAccess {

QNetworkAccessManager* createManager(QObject* owner)
{
    auto* manager = new QNetworkAccessManager(owner);
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    manager->setNetworkAccessible(QNetworkAccessManager::Accessible);
    QT_WARNING_POP
    return manager;
}

} // namespace NetworkAccess
