#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace host {
class IcmpEcho;
}

// Carries a ping context's one report to its PingWin.
class SenderObject : public QObject
{
    Q_OBJECT

signals:
    void finished(bool success, uint value);
};

// The state of one echo request from its start until its result is delivered.
// A context that is deleted without having reported reports a failure, so every
// request ends in exactly one report.
class PingContext
{
public:
    static constexpr quint32 replySize = 48;

    explicit PingContext(const QString& address);
    ~PingContext();

    PingContext(const PingContext&) = delete;
    PingContext& operator=(const PingContext&) = delete;

    void report(bool success, uint value);

    std::unique_ptr<char[]> replyBuffer;
    host::IcmpEcho* handle = nullptr;
    const QString address;
    SenderObject sender;

private:
    bool m_reported = false;
};
