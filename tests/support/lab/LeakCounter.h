#pragma once

#include <QString>
#include <QStringList>

// Counts, on the server's side of the lab's veth, the packets from the client
// namespace that arrive outside the tunnel for any address but the VPN servers,
// and the DNS queries among everything that arrives there. Its nftables table
// lives in the lab's server namespace (which goes with the lab even when a test
// dies) and hooks in before the lab's own rules, so a packet that the server side
// drops is counted too. Made and read from inside the client namespace.
class LeakCounter
{
public:
    struct Counts
    {
        qint64 outside = -1;
        qint64 dns = -1;
    };

    // vpnServers: the addresses the client may reach outside the tunnel.
    explicit LeakCounter(const QStringList& vpnServers);
    ~LeakCounter();

    LeakCounter(const LeakCounter&) = delete;
    LeakCounter& operator=(const LeakCounter&) = delete;

    bool isValid() const { return m_valid; }
    QString errorText() const { return m_error; }

    // Both counters back to zero.
    bool reset();
    // -1 in a field that could not be read.
    Counts counts();

private:
    // Runs nft in the server namespace with the arguments (and the text as its input).
    bool runNft(const QStringList& arguments, const QByteArray& input = QByteArray(),
                QByteArray* output = nullptr);
    qint64 packets(const QString& counter);

    bool m_valid = false;
    QString m_error;
};
