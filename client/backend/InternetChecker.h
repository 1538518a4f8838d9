#pragma once

#include "Deployment.h"

#include <QObject>
#include <QSslConfiguration>

class QNetworkReply;

// Tells whether the internet is reachable: one GET of a public address, which
// counts as online when any body comes back.
class InternetChecker : public QObject
{
    Q_OBJECT

public:
    explicit InternetChecker(const Deployment& deployment = Deployment::current(), QObject* parent = nullptr);

    // An empty url checks the deployment's internet-check address.
    Q_INVOKABLE void check(const QString& url);
    Q_INVOKABLE void check() { check(QString()); }

    // Tests only: the product waits NetworkReplyTimeout::defaultTimeoutMs.
    void setReplyTimeout(int timeoutMs) { m_replyTimeoutMs = timeoutMs; }

public slots:
    // How often callers that poll should check, in milliseconds.
    int networkInterval() const { return 20000; }

signals:
    void requestFinished(bool online);

private slots:
    void onFinished(QNetworkReply* reply);

private:
    const QString m_defaultUrl;
    const QSslConfiguration m_tls;
    int m_replyTimeoutMs;
};
