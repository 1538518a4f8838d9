/*
 * Gives a network reply a deadline. A single-shot timer, owned by a child of the reply, starts
 * only if the reply is still running when the guard is made. When the timer fires, it aborts the
 * reply if the reply has not finished yet.
 */
#include "NetworkReplyTimeout.h"

#include <QDebug>
#include <QNetworkReply>

NetworkReplyTimeout::NetworkReplyTimeout(QNetworkReply* reply, int timeoutMs) : QObject(reply)
{
    setObjectName(QStringLiteral("ReplyTimeout"));
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &NetworkReplyTimeout::onTimeout);
    // A reply that has already finished gets no timer, so onTimeout never runs for it.
    if (reply && reply->isRunning())
        m_timer.start(timeoutMs);
}

void NetworkReplyTimeout::onTimeout()
{
    auto* reply = qobject_cast<QNetworkReply*>(parent());
    if (!reply) {
        qWarning().noquote() << objectName() + QStringLiteral(": Reply doesn't exists");
        return;
    }
    // A reply that finished just before the timer fired is left alone and not logged.
    if (!reply->isRunning())
        return;
    // Written before the abort, which may finish the reply at once and log its error.
    qInfo().noquote()
        << objectName() + QStringLiteral(": Request '%1', cancelled by timer").arg(reply->url().toString());
    reply->abort();
}
