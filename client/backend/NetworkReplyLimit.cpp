/*
 * Caps the size of one network reply. A guard object, made a child of the reply, watches the
 * reply's download progress. It aborts the reply once either the bytes received or the announced
 * total pass the limit. It leaves a flag behind, which isExceeded() reads back later by looking up
 * that child on the reply.
 */
#include "NetworkReplyLimit.h"

#include <QDebug>
#include <QNetworkReply>

NetworkReplyLimit::NetworkReplyLimit(QNetworkReply* reply, qint64 limitBytes)
    : QObject(reply), m_limit(limitBytes)
{
    setObjectName(QStringLiteral("ReplyLimit"));
    connect(reply, &QNetworkReply::downloadProgress, this, &NetworkReplyLimit::onProgress);
}

bool NetworkReplyLimit::isExceeded(const QNetworkReply* reply)
{
    // Only direct children are searched, and the first one found counts. A reply that has no guard
    // reads as not exceeded.
    const auto* limit = reply->findChild<NetworkReplyLimit*>(QString(), Qt::FindDirectChildrenOnly);
    return limit && limit->m_exceeded;
}

void NetworkReplyLimit::onProgress(qint64 received, qint64 total)
{
    // An unknown total arrives as -1 and never trips the check on its own. With the default limit
    // of 4194304 bytes, receiving 4194305 bytes does. Once m_exceeded is set, later progress is
    // ignored, so the warning and the abort happen once.
    if (m_exceeded || (received <= m_limit && total <= m_limit))
        return;
    m_exceeded = true;
    // The parent is the reply given to the constructor, so the abort and the logged URL refer to
    // that reply.
    auto* reply = qobject_cast<QNetworkReply*>(parent());
    qWarning().noquote() << objectName() +
                                QStringLiteral(": Request '%1', reply larger than %2 bytes, refused")
                                    .arg(reply->url().toString(), QString::number(m_limit));
    reply->abort();
}
