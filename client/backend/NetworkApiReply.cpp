/*
 * Turns a login or feedback reply into a single error text. The constructor parses the body's JSON
 * object into m_map. errorMessage then prefers the backend's message, falls back to the network
 * error text, and returns an empty string on success.
 */
#include "NetworkApiReply.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>

NetworkApiReply::NetworkApiReply(const QByteArray& body, int errorCode, const QString& errorText,
                                 QObject* parent)
    : QObject(parent), m_errorCode(errorCode), m_errorText(errorText)
{
    setObjectName(QStringLiteral("NetworkReply"));
    // An empty body leaves m_map empty; errorMessage then gives the network error text, or
    // "Invalid reply" when there was no error.
    if (body.isEmpty())
        return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // Unparsable JSON also leaves m_map empty.
    if (error.error != QJsonParseError::NoError) {
        qCritical().noquote()
            << objectName() + QStringLiteral(": ") +
                   QStringLiteral("Cannot parse JSON document. Error: '%1'").arg(error.errorString());
        return;
    }
    m_map = document.object().toVariantMap();
}

QString NetworkApiReply::message() const
{
    QString text = m_map.value(QStringLiteral("message")).toString();
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString NetworkApiReply::errorMessage() const
{
    const QString text = message();
    if (m_errorCode != 0 && text.isEmpty())
        return m_errorText;
    // When "success" is true, the result is empty even if a message is present.
    if (!m_map.isEmpty())
        return m_map.value(QStringLiteral("success")).toBool() ? QString() : text;
    return QStringLiteral("Invalid reply");
}
