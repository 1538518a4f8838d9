/*
 * Creates, resets, reads and removes an nftables table holding two packet counters. Each step runs
 * nft through "ip netns exec" in the server namespace that the lab names. The constructor loads
 * the whole ruleset from standard input and marks the object valid only if that load succeeds; the
 * destructor deletes the table only in that case. Readings parse the text nft lists for one
 * counter. Any failing nft run leaves its arguments and standard error in the error text.
 */
#include "LeakCounter.h"

#include "LabSession.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

const int NftTimeoutMs = 10000;
// Name of the table used by every nft command here; deleting the table in the destructor removes
// the set, both counters and the chain together.
const QString Table = QStringLiteral("orvane_leak_count");
const QString OutsideCounter = QStringLiteral("outside");
const QString DnsCounter = QStringLiteral("dns");

// The raw priority comes before the lab's filter and NAT rules; only packets that
// arrive on the veth are looked at, so the tunnel's own traffic (on its tun
// device) and the server's answers are not.
QByteArray ruleset(const QStringList& vpnServers)
{
    return QStringLiteral("table inet %1 {\n"
                          "  set vpn_servers { type ipv4_addr; elements = { %2 } }\n"
                          "  counter %3 { }\n"
                          "  counter %4 { }\n"
                          "  chain prerouting {\n"
                          "    type filter hook prerouting priority raw; policy accept;\n"
                          "    iifname \"lab0\" meta l4proto { tcp, udp } th dport 53 counter name %4\n"
                          "    iifname \"lab0\" ip daddr != @vpn_servers counter name %3\n"
                          "    iifname \"lab0\" meta nfproto ipv6 counter name %3\n"
                          "  }\n"
                          "}\n")
        .arg(Table, vpnServers.join(QStringLiteral(", ")), OutsideCounter, DnsCounter)
        .toLatin1();
}

} // namespace

LeakCounter::LeakCounter(const QStringList& vpnServers)
{
    // Checked first because runNft builds its command from this value; without it no nft run can
    // reach the namespace, so m_valid stays false.
    if (LabSession::value(QStringLiteral("server-namespace")).isEmpty()) {
        m_error = QStringLiteral("The lab names no server namespace");
        return;
    }
    // "-f -" makes nft read the ruleset from standard input, which runNft fills with the generated
    // text.
    m_valid = runNft({QStringLiteral("-f"), QStringLiteral("-")}, ruleset(vpnServers));
}

LeakCounter::~LeakCounter()
{
    // Skipped when the load failed, since then this object added no table.
    if (m_valid)
        runNft({QStringLiteral("delete"), QStringLiteral("table"), QStringLiteral("inet"), Table});
}

bool LeakCounter::reset()
{
    return runNft({QStringLiteral("reset"), QStringLiteral("counters"), QStringLiteral("table"),
                   QStringLiteral("inet"), Table});
}

// Each field comes from its own nft run, so the two values are read at slightly different moments,
// and each becomes -1 on its own failure.
LeakCounter::Counts LeakCounter::counts()
{
    return {packets(OutsideCounter), packets(DnsCounter)};
}

qint64 LeakCounter::packets(const QString& counter)
{
    QByteArray output;
    if (!runNft({QStringLiteral("list"), QStringLiteral("counter"), QStringLiteral("inet"), Table, counter},
                QByteArray(), &output))
        return -1;
    // nft lists the counter as "packets N bytes M"; the first number after "packets" is taken,
    // e.g. "packets 3 bytes 180" gives 3. Text without that pattern gives -1, as a failed run
    // does.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("packets (\\d+)")).match(QString::fromLatin1(output));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

bool LeakCounter::runNft(const QStringList& arguments, const QByteArray& input, QByteArray* output)
{
    QProcess nft;
    nft.start(QStringLiteral("ip"),
              QStringList{QStringLiteral("netns"), QStringLiteral("exec"),
                          LabSession::value(QStringLiteral("server-namespace")), QStringLiteral("nft")} +
                  arguments);
    // The input is written and the write channel closed before waiting, so nft sees the end of its
    // input; with empty input it gets end of file at once.
    nft.write(input);
    nft.closeWriteChannel();
    // A time-out, a crash and a nonzero exit code all count as failure; the message holds the nft
    // arguments and nft's standard error.
    if (!nft.waitForFinished(NftTimeoutMs) || nft.exitStatus() != QProcess::NormalExit ||
        nft.exitCode() != 0) {
        m_error =
            QStringLiteral("nft %1: %2")
                .arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(nft.readAllStandardError()));
        return false;
    }
    // Standard output is read only after the process has ended, so it holds everything nft
    // printed.
    if (output)
        *output = nft.readAllStandardOutput();
    return true;
}
