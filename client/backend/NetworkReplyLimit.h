#pragma once

#include <QObject>

class QNetworkReply;

// Aborts a network reply whose body grows past a limit, so that no answer is
// read into memory without bound. Lives as a child of the reply.
class NetworkReplyLimit : public QObject
{
    Q_OBJECT

public:
    // Far above any feed or JSON answer of the backend.
    static constexpr qint64 defaultLimitBytes = 4 * 1024 * 1024;

    explicit NetworkReplyLimit(QNetworkReply* reply, qint64 limitBytes = defaultLimitBytes);

    // Whether the reply was refused for its size. The abort may come too late
    // to mark the reply with an error when the body was already in.
    static bool isExceeded(const QNetworkReply* reply);

private slots:
    void onProgress(qint64 received, qint64 total);

private:
    const qint64 m_limit;
    bool m_exceeded = false;
};
