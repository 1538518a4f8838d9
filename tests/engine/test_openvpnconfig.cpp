/*
 * Tests the OpenVPN configuration file that OpenVpnConfigClient writes, reading it back through
 * prepareConfig as lines ending in CR LF. Every test starts from exampleParameters and changes the
 * protocol, IPv6, DNS or split-tunnel fields it exercises. The file is checked in sections: a
 * fixed header up to the first empty line, then an additional block whose directives depend on the
 * parameters, then the tls-crypt static key and the CA certificate. processConfig's placeholder
 * substitution is tested directly on strings. The last tests cover a protocol the client cannot
 * configure and the file's lifetime, which is tied to the client and to each new prepareConfig
 * call.
 */
#include "LogCapture.h"
#include "OpenVpnConfigClient.h"

#include <QFile>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QtTest>

namespace {

ConnectionParameters exampleParameters()
{
    ConnectionParameters parameters;
    parameters.protocol = NetworkProtocol::OpenVpnUdp;
    parameters.serverAddress = QStringLiteral("203.0.113.7");
    parameters.port = 1194;
    parameters.ipv6Enabled = false;
    parameters.dnsType = DnsType::Proxy;
    parameters.dnsSettings = DnsSettings({QStringLiteral("127.0.0.1")});
    return parameters;
}

// Always the first lines of the additional block, whatever the protocol.
const QStringList CommonDirectives = {
    QStringLiteral("verb 3"),
    QStringLiteral("register-dns"),
    QStringLiteral("dhcp-renew"),
    QStringLiteral("block-outside-dns"),
};
// Appear only for UDP; the tcp and stealth rows omit them.
const QStringList UdpDirectives = {QStringLiteral("mute-replay-warnings"),
                                   QStringLiteral("replay-window 256")};
// Appear only while IPv6 is off, so that IPv6 settings the server pushes are ignored.
const QStringList Ipv6Filters = {
    QStringLiteral("pull-filter ignore ifconfig-ipv6"),
    QStringLiteral("pull-filter ignore route-ipv6"),
    QStringLiteral("pull-filter ignore 'redirect-gateway ipv6'"),
};
// Appear only together with the client's own DNS lines, so the server's pushed DNS is filtered
// out; automatic DNS drops both.
const QStringList DnsFilters = {
    QStringLiteral("pull-filter ignore 'dhcp-option DNS'"),
    QStringLiteral("pull-filter ignore 'dhcp-option DNS6'"),
};

// The lines of the prepared file; fails the test when a line lacks its CR.
QStringList preparedLines(OpenVpnConfigClient& client)
{
    // An empty result makes every later comparison in the caller fail, rather than aborting the
    // test.
    if (!client.prepareConfig())
        return {};
    QFile file(client.configFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray content = file.readAll();
    // "a\r\nb\r\n" splits into "a", "b" and "", and the trailing empty piece is removed below; a
    // bare LF or CR stays inside a line and is caught by the loop.
    QStringList lines = QString::fromLatin1(content).split(QStringLiteral("\r\n"));
    if (lines.last().isEmpty())
        lines.removeLast();
    for (const QString& line : qAsConst(lines)) {
        // On a bad ending, returns a one-element list naming the line, so that comparisons fail
        // and show it.
        if (line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')))
            return {QStringLiteral("a line without CR LF: ") + line};
    }
    return lines;
}

// The directives between the empty line after the header and the empty line
// that follows them.
QStringList additionalBlock(const QStringList& lines, int headerLineCount)
{
    QStringList block;
    // Starts one past the header's closing empty line: in the example file the header empty line
    // is at index 15, so the block starts at index 16 and runs until the next empty line or the
    // end.
    for (int i = headerLineCount + 1; i < lines.size() && !lines.at(i).isEmpty(); ++i)
        block << lines.at(i);
    return block;
}

} // namespace

class TestOpenVpnConfig : public QObject
{
    Q_OBJECT

private slots:
    void exampleMatchesLineByLine()
    {
        OpenVpnConfigClient client;
        client.setParameters(exampleParameters());
        // A fixed management port lets the management line be compared word for word.
        client.setManagementPort(61973);
        const QStringList lines = preparedLines(client);

        // After the single DNS line come two empty lines, then the tls-crypt section opens.
        const QStringList expectedStart =
            QStringList{
                QStringLiteral("client"),
                QStringLiteral("dev tun"),
                QStringLiteral("management 127.0.0.1 61973"),
                QStringLiteral("remote 203.0.113.7 1194 udp"),
                QStringLiteral("auth-user-pass"),
                QStringLiteral("auth-nocache"),
                QStringLiteral("nobind"),
                QStringLiteral("auth SHA256"),
                QStringLiteral("cipher AES-256-GCM"),
                QStringLiteral("tls-client"),
                QStringLiteral("tls-cipher TLS-ECDHE-ECDSA-WITH-AES-256-GCM-SHA384"),
                QStringLiteral("remote-cert-eku \"TLS Web Server Authentication\""),
                QStringLiteral("persist-key"),
                QStringLiteral("persist-tun"),
                QStringLiteral("data-ciphers AES-256-GCM"),
                QString(),
            } +
            CommonDirectives + UdpDirectives + Ipv6Filters + DnsFilters +
            QStringList{QStringLiteral("dhcp-option DNS 127.0.0.1"),
                        QString(),
                        QString(),
                        QStringLiteral("<tls-crypt>"),
                        QStringLiteral("#"),
                        QStringLiteral("# 2048 bit OpenVPN static key"),
                        QStringLiteral("#"),
                        QStringLiteral("-----BEGIN OpenVPN Static key V1-----")};
        // The file must be longer than this prefix, because the key lines and the certificate
        // follow it.
        QVERIFY(lines.size() > expectedStart.size());
        for (int i = 0; i < expectedStart.size(); ++i)
            QCOMPARE(lines.at(i), expectedStart.at(i));

        // The deployment's static key: 16 lines of 32 hexadecimal digits.
        const int keyStart = expectedStart.size();
        // Static so the pattern is compiled once for all 16 key lines.
        static const QRegularExpression keyLine(QStringLiteral("^[0-9a-f]{32}$"));
        for (int i = keyStart; i < keyStart + 16; ++i)
            QVERIFY2(keyLine.match(lines.at(i)).hasMatch(), qPrintable(lines.at(i)));
        const QStringList expectedMiddle = {QStringLiteral("-----END OpenVPN Static key V1-----"), QString(),
                                            QStringLiteral("</tls-crypt>"), QString(),
                                            QStringLiteral("<ca>")};
        // Takes exactly as many lines as expectedMiddle holds, starting right after the 16 key
        // lines.
        QCOMPARE(lines.mid(keyStart + 16, expectedMiddle.size()), expectedMiddle);

        // The deployment's CA certificate, then the end of the file.
        const int caStart = keyStart + 16 + expectedMiddle.size();
        // The first "</ca>" ends the certificate; everything between "<ca>" and it must form one
        // PEM block.
        const int caEnd = lines.indexOf(QStringLiteral("</ca>"));
        QVERIFY(caEnd > caStart);
        // The file ends with "</ca>", CR LF and then one more CR LF; the second empty piece is
        // what survives removal of the trailing empty element in preparedLines.
        QCOMPARE(lines.mid(caEnd), (QStringList{QStringLiteral("</ca>"), QString()}));
        // Joins the lines back with LF so that QSslCertificate can parse the block, which must
        // yield exactly one non-null certificate.
        const QByteArray pem = lines.mid(caStart, caEnd - caStart).join(QLatin1Char('\n')).toLatin1();
        const QList<QSslCertificate> certificates = QSslCertificate::fromData(pem, QSsl::Pem);
        QCOMPARE(certificates.size(), 1);
        QVERIFY(!certificates.first().isNull());
    }

    void additionalDirectives_data()
    {
        // The protocol is carried as an int and converted back with NetworkProtocol::Value in the
        // test.
        QTest::addColumn<int>("protocol");
        QTest::addColumn<bool>("ipv6Enabled");
        QTest::addColumn<QStringList>("dnsServers");
        QTest::addColumn<QString>("remoteLine");
        QTest::addColumn<QStringList>("directives");

        const QString udpRemote = QStringLiteral("remote 203.0.113.7 1194 udp");
        const QString tcpRemote = QStringLiteral("remote 203.0.113.7 1194 tcp");
        const QString stealthRemote = QStringLiteral("remote 127.0.0.1 1194 tcp");
        const QStringList proxy = {QStringLiteral("127.0.0.1")};
        const QStringList proxyLine = {QStringLiteral("dhcp-option DNS 127.0.0.1")};

        QTest::newRow("tcp") << int(NetworkProtocol::OpenVpnTcp) << false << proxy << tcpRemote
                             << CommonDirectives + Ipv6Filters + DnsFilters + proxyLine;
        QTest::newRow("stealth") << int(NetworkProtocol::Stealth) << false << proxy << stealthRemote
                                 << CommonDirectives + Ipv6Filters + DnsFilters + proxyLine;
        QTest::newRow("ipv6 on") << int(NetworkProtocol::OpenVpnUdp) << true << proxy << udpRemote
                                 << CommonDirectives + UdpDirectives + DnsFilters + proxyLine;
        // An empty server list means automatic DNS: no DNS filters and no dhcp-option lines.
        QTest::newRow("automatic dns") << int(NetworkProtocol::OpenVpnUdp) << false << QStringList()
                                       << udpRemote << CommonDirectives + UdpDirectives + Ipv6Filters;
        // Custom servers keep their given order, and IPv6 servers such as 2620:fe::fe are written
        // in the same directive form.
        QTest::newRow("custom dns in order")
            << int(NetworkProtocol::OpenVpnUdp) << true
            << QStringList{QStringLiteral("9.9.9.9"), QStringLiteral("2620:fe::fe")} << udpRemote
            << CommonDirectives + UdpDirectives + DnsFilters +
                   QStringList{QStringLiteral("dhcp-option DNS 9.9.9.9"),
                               QStringLiteral("dhcp-option DNS 2620:fe::fe")};
        QTest::newRow("one invalid dns address")
            << int(NetworkProtocol::OpenVpnUdp) << false
            << QStringList{QStringLiteral("9.9.9.9"), QStringLiteral("9.9.9.256")} << udpRemote
            << CommonDirectives + UdpDirectives + Ipv6Filters;
    }

    void additionalDirectives()
    {
        QFETCH(int, protocol);
        QFETCH(bool, ipv6Enabled);
        QFETCH(QStringList, dnsServers);
        QFETCH(QString, remoteLine);
        QFETCH(QStringList, directives);

        OpenVpnConfigClient client;
        ConnectionParameters parameters = exampleParameters();
        parameters.protocol = NetworkProtocol::Value(protocol);
        parameters.ipv6Enabled = ipv6Enabled;
        parameters.dnsSettings = DnsSettings(dnsServers);
        client.setParameters(parameters);
        client.setManagementPort(61980);
        const QStringList lines = preparedLines(client);

        QCOMPARE(lines.at(0), QStringLiteral("client"));
        QVERIFY(lines.contains(remoteLine));
        // Stealth configs omit the management line and data-ciphers but add lz4-v2 compression;
        // the OpenVPN protocols do the reverse.
        const bool stealth = protocol == NetworkProtocol::Stealth;
        QCOMPARE(lines.contains(QStringLiteral("management 127.0.0.1 61980")), !stealth);
        QCOMPARE(lines.contains(QStringLiteral("data-ciphers AES-256-GCM")), !stealth);
        QCOMPARE(lines.contains(QStringLiteral("compress lz4-v2")), stealth);
        // The additional-data placeholder must always be replaced and never survive into the file.
        QVERIFY(!lines.contains(QStringLiteral("<ADDITIONAL_DATA>")));
        // The first empty line marks the end of the header; it must exist after the "client" line.
        const int header = lines.indexOf(QString());
        QVERIFY(header > 0);
        QCOMPARE(additionalBlock(lines, header), directives);
    }

    // The ranges kept outside go after the other directives, through the gateway
    // from before the tunnel, for every OpenVPN protocol.
    void splitTunnelingRoutes_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QStringList>("ranges");
        QTest::addColumn<QStringList>("routes");
        const QStringList lab = {QStringLiteral("10.77.0.7/32"), QStringLiteral("192.168.0.0/16")};
        const QStringList labRoutes = {QStringLiteral("route 10.77.0.7 255.255.255.255 net_gateway"),
                                       QStringLiteral("route 192.168.0.0 255.255.0.0 net_gateway")};
        QTest::newRow("udp") << int(NetworkProtocol::OpenVpnUdp) << true << lab << labRoutes;
        QTest::newRow("tcp") << int(NetworkProtocol::OpenVpnTcp) << true << lab << labRoutes;
        QTest::newRow("stealth") << int(NetworkProtocol::Stealth) << true << lab << labRoutes;
        // Ranges are ignored while split tunnelling is switched off.
        QTest::newRow("switched off") << int(NetworkProtocol::OpenVpnUdp) << false << lab << QStringList();
        QTest::newRow("empty list") << int(NetworkProtocol::OpenVpnUdp) << true << QStringList()
                                    << QStringList();
        QTest::newRow("upper half") << int(NetworkProtocol::OpenVpnUdp) << true << QStringList{"128.0.0.0/1"}
                                    << QStringList{"route 128.0.0.0 128.0.0.0 net_gateway"};
    }

    void splitTunnelingRoutes()
    {
        QFETCH(int, protocol);
        QFETCH(bool, enabled);
        QFETCH(QStringList, ranges);
        QFETCH(QStringList, routes);

        OpenVpnConfigClient client;
        ConnectionParameters parameters = exampleParameters();
        parameters.protocol = NetworkProtocol::Value(protocol);
        parameters.splitTunnelingEnabled = enabled;
        for (const QString& text : ranges) {
            Ipv4Range range;
            QVERIFY(Ipv4Range::parse(text, &range));
            parameters.splitTunnelingRanges << range;
        }
        client.setParameters(parameters);
        const QStringList lines = preparedLines(client);
        const QStringList block = additionalBlock(lines, lines.indexOf(QString()));
        // The routes must be the last lines of the block, right after the proxy DNS line that
        // exampleParameters always supplies.
        QCOMPARE(block.mid(block.indexOf(QStringLiteral("dhcp-option DNS 127.0.0.1")) + 1), routes);
    }

    // Hundreds of entries make short lines: openvpn reads at most 255 characters a line.
    void manyRoutesStayWithinTheLineLimit()
    {
        OpenVpnConfigClient client;
        ConnectionParameters parameters = exampleParameters();
        parameters.splitTunnelingEnabled = true;
        for (quint32 i = 0; i < 200; ++i)
            parameters.splitTunnelingRanges << Ipv4Range(0xC0A80000u + i * 2, 32);
        client.setParameters(parameters);
        const QStringList lines = preparedLines(client);
        // One route line per range, each a whole line of its own rather than entries packed
        // together.
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^route \\S+ \\S+ net_gateway$"))).size(),
                 200);
        for (const QString& line : lines)
            QVERIFY(line.size() < 256);
    }

    void placeholders_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        // Only the uppercase <SERVER>, <PORT> and <PROTOCOL> are replaced, every time they occur;
        // the lowercase <server> stays, and OpenVpnTcp gives "tcp".
        QTest::newRow("every occurrence, case-sensitive")
            << int(NetworkProtocol::OpenVpnTcp)
            << QStringLiteral("<SERVER> <server> <SERVER>:<PORT>/<PROTOCOL>")
            << QStringLiteral("vpn.example <server> vpn.example:8080/tcp");
        // For stealth the server placeholders are left untouched.
        QTest::newRow("stealth keeps server placeholders")
            << int(NetworkProtocol::Stealth) << QStringLiteral("remote <SERVER> <PORT>")
            << QStringLiteral("remote <SERVER> <PORT>");
        // Text without the additional-data placeholder comes back unchanged.
        QTest::newRow("no additional data line")
            << int(NetworkProtocol::OpenVpnUdp) << QStringLiteral("client\r\n")
            << QStringLiteral("client\r\n");
    }

    void placeholders()
    {
        QFETCH(int, protocol);
        QFETCH(QString, text);
        QFETCH(QString, expected);

        OpenVpnConfigClient client;
        ConnectionParameters parameters = exampleParameters();
        parameters.protocol = NetworkProtocol::Value(protocol);
        parameters.serverAddress = QStringLiteral("vpn.example");
        parameters.port = 8080;
        client.setParameters(parameters);
        // processConfig rewrites the string in place; the test compares the same variable
        // afterwards.
        client.processConfig(text);
        QCOMPARE(text, expected);
    }

    void unknownProtocolPreparesNothing()
    {
        LogCapture log;
        OpenVpnConfigClient client;
        ConnectionParameters parameters = exampleParameters();
        // WireGuard cannot be written as an OpenVPN config, so prepareConfig fails, leaves the
        // path empty and logs a critical message.
        parameters.protocol = NetworkProtocol::WireGuard;
        client.setParameters(parameters);
        QVERIFY(!client.prepareConfig());
        QVERIFY(client.configFilePath().isEmpty());
        QVERIFY(log.contains(QtCriticalMsg, QStringLiteral("OpenVpnClient: Unknown protocol")));
    }

    // Each prepareConfig writes a file under a new path and removes the previous one, and
    // destroying the client removes the last one.
    void fileLastsAsLongAsItsAttempt()
    {
        QString firstPath;
        {
            OpenVpnConfigClient client;
            client.setParameters(exampleParameters());
            QVERIFY(client.prepareConfig());
            firstPath = client.configFilePath();
            QVERIFY(QFile::exists(firstPath));

            // The next attempt's file replaces the previous one.
            QVERIFY(client.prepareConfig());
            QVERIFY(client.configFilePath() != firstPath);
            QVERIFY(!QFile::exists(firstPath));
            firstPath = client.configFilePath();
        }
        QVERIFY(!QFile::exists(firstPath));
    }
};

QTEST_GUILESS_MAIN(TestOpenVpnConfig)
#include "test_openvpnconfig.moc"
