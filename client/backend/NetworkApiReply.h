#pragma once

#include <QObject>
#include <QVariantMap>

// The outcome of a login or feedback request: the backend's JSON answer
// ({"success": bool, "message": text}) together with the network error.
class NetworkApiReply : public QObject
{
    Q_OBJECT

public:
    NetworkApiReply(const QByteArray& body, int errorCode, const QString& errorText,
                    QObject* parent = nullptr);

    // The backend's message without a closing full stop.
    QString message() const;
    // Empty on success; else the backend's message, the network error text, or
    // "Invalid reply" when there is neither.
    QString errorMessage() const;

private:
    QVariantMap m_map;
    int m_errorCode = 0;
    QString m_errorText;
};
