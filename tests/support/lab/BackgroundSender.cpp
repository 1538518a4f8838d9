/*
 * Sends UDP datagrams from a worker thread until the object is destroyed. The constructor opens
 * one non-blocking datagram socket and hands it to run(), which owns it and closes it when the
 * loop ends. The destructor sets m_stop and joins the thread, so the socket never outlives the
 * object.
 */
#include "BackgroundSender.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

const auto SendInterval = std::chrono::milliseconds(10);

// A DNS query for "a." of type A, so that a DNS server's port sees a real query.
const unsigned char DnsQuery[] = {0x12, 0x34, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
                                  0x00, 0x00, 0x01, 'a',  0x00, 0x00, 0x01, 0x00, 0x01};

std::vector<sockaddr_in> addressesOf(const QStringList& targets)
{
    std::vector<sockaddr_in> addresses;
    for (const QString& target : targets) {
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        // The port is the text after the first colon: "host:53" gives 53, and a target with no
        // colon or no number gives port 0.
        address.sin_port = htons(target.section(QLatin1Char(':'), 1).toUShort());
        // A target whose address part is not a dotted IPv4 address is dropped without notice; if
        // all targets are dropped, the loop still runs and counts rounds.
        if (::inet_pton(AF_INET, target.section(QLatin1Char(':'), 0, 0).toLatin1().constData(),
                        &address.sin_addr) == 1)
            addresses.push_back(address);
    }
    return addresses;
}

} // namespace

BackgroundSender::BackgroundSender(const QStringList& targets)
{
    // When the socket cannot be made, no thread starts, rounds() stays 0 and the destructor has
    // nothing to join.
    const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket >= 0)
        m_thread = std::thread(&BackgroundSender::run, this, socket, targets);
}

BackgroundSender::~BackgroundSender()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void BackgroundSender::run(int socket, const QStringList& targets)
{
    const std::vector<sockaddr_in> addresses = addressesOf(targets);
    // m_stop is read once per round, so the destructor waits for at most one round of sends plus
    // one SendInterval sleep.
    while (!m_stop) {
        // The socket is non-blocking and the result of sendto is ignored, so a refused or full
        // send never stalls the round.
        for (const sockaddr_in& address : addresses)
            ::sendto(socket, DnsQuery, sizeof DnsQuery, 0, reinterpret_cast<const sockaddr*>(&address),
                     sizeof address);
        ++m_rounds;
        std::this_thread::sleep_for(SendInterval);
    }
    ::close(socket);
}
