// The tunnel library's reading of a configuration file and the control request
// it makes of it.

#include "TunnelConfig.h"
#include "UapiSocket.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Both are 44-character padded base64 texts of 32 bytes each; the tests derive their hex forms
// with QByteArray instead of writing them out.
const QByteArray PrivateKey = "kAnaQR6QaRo6Gd5BiaOjQwoM2q6cO2Tv6wpt0FvJ9gX=";
const QByteArray PublicKey = "c2VydmVyLXB1YmxpYy1rZXktZm9yLXRoZS1sYWIwMDA=";

} // namespace

class TestTunnelConfig : public QObject
{
    Q_OBJECT

private slots:
    void hexKey_data()
    {
        QTest::addColumn<QString>("base64");
        QTest::addColumn<QString>("hex");
        QTest::newRow("all zero") << "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=" << QString(64, '0');
        QTest::newRow("key") << QString(PublicKey) << QString(QByteArray::fromBase64(PublicKey).toHex());
        // Each of the three bad rows expects an empty result: too few characters, no closing
        // padding, or a character outside base64.
        QTest::newRow("too short") << "AAAA="
                                   << "";
        QTest::newRow("no padding") << "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                                    << "";
        QTest::newRow("bad character") << "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA*A="
                                       << "";
    }

    void hexKey()
    {
        QFETCH(QString, base64);
        QFETCH(QString, hex);
        // An empty result stands for rejection, so the rows need no separate success flag.
        QCOMPARE(QString::fromStdString(Uapi::hexKey(base64.toStdString())), hex);
    }

    void request_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QByteArray>("request");
        const QByteArray privateHex = QByteArray::fromBase64(PrivateKey).toHex();
        const QByteArray publicHex = QByteArray::fromBase64(PublicKey).toHex();
        // CR LF line ends are read like LF. Address and DNS give no request lines. The peer's
        // lines follow public_key in the order endpoint, replace_allowed_ips, allowed_ip, and a
        // blank line ends the request.
        QTest::newRow("client's file, CR LF line ends")
            << "[Interface]\r\nPrivateKey = " + PrivateKey +
                   "\r\nAddress = 10.66.0.2/32\r\nDNS = 172.16.0.1\r\n\r\n"
                   "[Peer]\r\nPublicKey = " +
                   PublicKey + "\r\nAllowedIPs = 0.0.0.0/0\r\nEndpoint = 10.77.0.1:55888\r\n"
            << true
            << "set=1\nprivate_key=" + privateHex + "\nreplace_peers=true\npublic_key=" + publicHex +
                   "\nendpoint=10.77.0.1:55888\nreplace_allowed_ips=true\nallowed_ip=0.0.0.0/0\n\n";
        // PersistentKeepalive stays out of this request, and with no Endpoint no endpoint line is
        // written.
        QTest::newRow("keepalive left for after the routes")
            << "[Interface]\nPrivateKey = " + PrivateKey + "\n[Peer]\nPublicKey = " + PublicKey +
                   "\nPersistentKeepalive = 25\nAllowedIPs = 0.0.0.0/0\n"
            << true
            << "set=1\nprivate_key=" + privateHex + "\nreplace_peers=true\npublic_key=" + publicHex +
                   "\nreplace_allowed_ips=true\nallowed_ip=0.0.0.0/0\n\n";
        // Without PrivateKey, read fails, and error must then hold a message.
        QTest::newRow("no private key")
            << QByteArray("[Interface]\nAddress = 10.66.0.2/32\n") << false << QByteArray();
        // A peer key that is not a valid key leaves the file readable but yields no request at
        // all.
        QTest::newRow("malformed peer key")
            << "[Interface]\nPrivateKey = " + PrivateKey + "\n[Peer]\nPublicKey = abc\n"
            << true << QByteArray();
        // A lone CR before private_key=00 inside the Endpoint value makes uapiRequest empty
        // instead of letting that text through.
        QTest::newRow("key in a value cannot add control lines")
            << "[Interface]\nPrivateKey = " + PrivateKey + "\n[Peer]\nPublicKey = " + PublicKey +
                   "\nEndpoint = 10.77.0.1:55888\rprivate_key=00\n"
            << true << QByteArray();
    }

    void request()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, readable);
        QFETCH(QByteArray, request);
        QTemporaryDir folder;
        const QString path = folder.filePath("wg.conf");
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
        out.close();

        TunnelConfig config;
        std::string error;
        // read reports whether the file could be used; the request is compared only then.
        QCOMPARE(TunnelConfig::read(path.toStdString(), &config, &error), readable);
        if (readable)
            QCOMPARE(QByteArray::fromStdString(config.uapiRequest()), request);
        else
            QVERIFY(!error.empty());
    }

    // The keepalive, which starts the first handshake, goes in a request of its own.
    void keepaliveRequest()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("wg.conf");
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // Two peers, and only the first has a keepalive; the second uses the private key text as a
        // well-formed public key.
        out.write("[Interface]\nPrivateKey = " + PrivateKey + "\n[Peer]\nPublicKey = " + PublicKey +
                  "\nPersistentKeepalive = 25\n[Peer]\nPublicKey = " + PrivateKey + "\n");
        out.close();
        TunnelConfig config;
        std::string error;
        QVERIFY(TunnelConfig::read(path.toStdString(), &config, &error));
        // Only public_key and persistent_keepalive_interval appear, and the second peer, having no
        // keepalive, adds nothing.
        QCOMPARE(QByteArray::fromStdString(config.keepaliveRequest()),
                 "set=1\npublic_key=" + QByteArray::fromBase64(PublicKey).toHex() +
                     "\npersistent_keepalive_interval=25\n\n");
        // With no peer keeping alive the request is empty, so there is nothing to send.
        config.peers.front().persistentKeepalive = 0;
        QVERIFY(config.keepaliveRequest().empty());
    }
};

QTEST_GUILESS_MAIN(TestTunnelConfig)
#include "test_tunnelconfig.moc"
