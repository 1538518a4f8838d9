#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <thread>

// Keeps trying to reach addresses outside the tunnel from a thread of its own, as
// the programs of a machine do whatever state the VPN is in: a small UDP datagram
// to each "address:port" every few milliseconds (port 53 makes it a DNS query's
// packet). A send that the firewall refuses is simply tried again.
class BackgroundSender
{
public:
    explicit BackgroundSender(const QStringList& targets);
    ~BackgroundSender();

    BackgroundSender(const BackgroundSender&) = delete;
    BackgroundSender& operator=(const BackgroundSender&) = delete;

    // Rounds of sends made so far.
    long rounds() const { return m_rounds; }

private:
    void run(int socket, const QStringList& targets);

    std::atomic<bool> m_stop{false};
    std::atomic<long> m_rounds{0};
    std::thread m_thread;
};
