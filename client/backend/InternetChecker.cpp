/*
 * Checks whether the internet is reachable by sending one GET per call through a fresh network
 * manager owned by this object, and reports the result through requestFinished. check builds the
 * request with the deployment's TLS configuration and attaches a timeout and a size limit to the
 * reply. onFinished then decides the result, logs it, emits it and schedules the reply and its
 * manager for deletion.
 */
#include "InternetChecker.h"

#include "BackendTrust.h"
#include "NetworkAccess.h"
#include "NetworkReplyLimit.h"
#include "NetworkReplyTimeout.h"
#include "Utils.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>

InternetChecker::InternetChecker(const Deployment& deployment, QObject* parent)
    : QObject(parent), m_defaultUrl(deployment.internetCheckAddress()),
      m_tls(BackendTrust::publicConfiguration(deployment)),
      m_replyTimeoutMs(NetworkReplyTimeout::defaultTimeoutMs)
{
    setObjectName(QStringLiteral("InternetChecker"));
}

void InternetChecker::check(const QString& url)
{
    qInfo().noquote() << objectName() + QStringLiteral(": Check");
    QNetworkRequest request(QUrl(url.isEmpty() ? m_defaultUrl : url));
    request.setSslConfiguration(m_tls);
    QNetworkAccessManager* manager = NetworkAccess::createManager(this);
    connect(manager, &QNetworkAccessManager::finished, this, &InternetChecker::onFinished);
    QNetworkReply* reply = manager->get(request);
    new NetworkReplyTimeout(reply, m_replyTimeoutMs);
    new NetworkReplyLimit(reply);
}

void InternetChecker::onFinished(QNetworkReply* reply)
{
    // Any readable body counts as online, whatever the status; a reply with nothing readable
    // counts as offline.
    const bool online = reply->bytesAvailable() > 0;
    qInfo().noquote() << objectName() + QStringLiteral(": Available: %1").arg(Utils::boolText(online));
    emit requestFinished(online);
    reply->deleteLater();
    // Only a manager parented to this object, as check creates one per call, is deleted here.
    if (reply->manager() && reply->manager()->parent() == this)
        reply->manager()->deleteLater();
}
