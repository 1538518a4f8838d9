#pragma once

#include <QObject>
#include <QTimer>

class QNetworkReply;

// Aborts a network reply that has not finished in time. Lives as a child of
// the reply and dies with it.
class NetworkReplyTimeout : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultTimeoutMs = 20000;

    NetworkReplyTimeout(QNetworkReply* reply, int timeoutMs = defaultTimeoutMs);

private slots:
    void onTimeout();

private:
    QTimer m_timer;
};
