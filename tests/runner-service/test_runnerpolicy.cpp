// What the runner service agrees to start with its rights: programs of its own
// application folder, and openvpn only as the client starts it.

#include "OpenVpnConfigClient.h"
#include "RunnerServiceFixture.h"

#include <memory>

using namespace RunnerTest;

namespace {

const QString launcher = QStringLiteral("openvpn/x86_64/bin/openvpn.exe");

// Records its arguments, the configuration it was given and that file's mode.
const QByteArray launcherScript = "#!/bin/sh\n"
                                  "printf '%s\\n' \"$@\" > \"$WINHOST_ROOT/openvpn-args-$$.txt\"\n"
                                  "cp \"$2\" \"$WINHOST_ROOT/openvpn-config-$$.txt\"\n"
                                  "stat -c %a \"$2\" > \"$WINHOST_ROOT/openvpn-mode-$$.txt\"\n";

// Turns each text into Latin-1 followed by lineEnd, e.g. {"client", "nobind"} gives
// "client\r\nnobind\r\n"; an empty list gives an empty array.
QByteArray lines(const QStringList& texts, const char* lineEnd = "\r\n")
{
    QByteArray text;
    for (const QString& line : texts)
        text += line.toLatin1() + lineEnd;
    return text;
}

ConnectionParameters parameters(NetworkProtocol::Value protocol, const QString& server, bool ipv6Enabled,
                                const QStringList& dnsServers)
{
    ConnectionParameters result;
    result.protocol = protocol;
    result.serverAddress = server;
    // TCP gets 443; UDP and Stealth both get 1194.
    result.port = protocol == NetworkProtocol::OpenVpnTcp ? 443 : 1194;
    result.ipv6Enabled = ipv6Enabled;
    result.dnsSettings = DnsSettings(dnsServers);
    return result;
}

// What the client writes for UDP with the local DNS proxy: a configuration the
// service must accept, to which the tests below add what it must refuse.
QByteArray clientConfig()
{
    return OpenVpnConfigClient::configFor(
        parameters(NetworkProtocol::OpenVpnUdp, "203.0.113.7", false, {"127.0.0.1"}));
}

} // namespace

// All slots share one service and one client connection, made in initTestCase, so every test must
// consume each reply it causes, or later tests read stale answers.
class TestRunnerPolicy : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Service> m_service;
    std::unique_ptr<Client> m_client;
    // Numbers the configuration files, so each writeConfig call gets a new path: config-1.ovpn,
    // config-2.ovpn and so on.
    int m_configCount = 0;

    // The log path the client passes as the last openvpn argument;
    // openVpnGetsTheServicesOwnLogPath expects the service to hand openvpn this path.
    QString logPath() const { return m_service->host().sharedDataFolder() + "/openrunner-service.log"; }

    // The openvpn command line as the client sends it: every word quoted.
    QString openVpnRequest(const QStringList& arguments) const
    {
        // The launcher's full path is the first word, ahead of the arguments.
        QStringList words = {m_service->programPath(launcher)};
        words += arguments;
        for (QString& word : words)
            word = quoted(word);
        return "start: " + words.join(' ');
    }

    // The tests below reach its words by index: 1 is the configuration path, 3 and 4 the
    // management address and port, 6 an option word, 8 the log path.
    QStringList clientArguments(const QString& config) const { return openVpnArguments(config, logPath()); }

    QString writeConfig(const QByteArray& text)
    {
        const QString path = m_service->host().root() + QString("/config-%1.ovpn").arg(++m_configCount);
        // A failed write yields an empty path, which the service answers as the "empty" row of
        // configThatCannotBeRead does.
        return writeFile(path, text) ? path : QString();
    }

    // The reply to starting openvpn with this configuration.
    QString startWithConfig(const QByteArray& text)
    {
        m_client->send(openVpnRequest(clientArguments(writeConfig(text))));
        const QString answer = m_client->nextAnswer();
        // Its end is awaited, so that no finished line is left for later requests.
        const Reply started = Reply::parse(answer);
        // Only a started reply has a process to wait for; a refusal is returned at once.
        if (started.kind == "started")
            m_client->finishedLineOf(started.processId);
        return answer;
    }

    // The launcher script writes one openvpn-args file per run, named by its process id, so the
    // count grows only when the launcher really ran.
    int launcherRuns() const { return QDir(m_service->host().root()).entryList({"openvpn-args-*"}).size(); }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<Service>();
        // The launcher must be in place before the service starts and before any test asks for
        // openvpn.
        QVERIFY(m_service->writeProgram(launcher, launcherScript));
        QVERIFY(m_service->start());
        m_client = std::make_unique<Client>(m_service->port());
        QVERIFY(m_client->isConnected());
    }

    void cleanupTestCase()
    {
        // The client is closed before the service it is connected to.
        m_client.reset();
        m_service.reset();
    }

    void openVpnGetsAPrivateCopyOfTheCheckedConfig()
    {
        const QByteArray config = clientConfig();
        QVERIFY(!config.isEmpty());
        const QString original = writeConfig(config);
        m_client->send(openVpnRequest(clientArguments(original)));

        const Reply started = Reply::parse(m_client->nextAnswer());
        QCOMPARE(started.kind, QString("started"));
        QCOMPARE(started.name, QString("openvpn"));
        const Reply finished = Reply::parse(m_client->finishedLineOf(started.processId));
        QCOMPARE(finished.processId, started.processId);
        QCOMPARE(finished.code, QString("0"));

        const QString root = m_service->host().root();
        const QStringList arguments =
            QString::fromUtf8(readFile(root + QString("/openvpn-args-%1.txt").arg(started.processId)))
                .split('\n', Qt::SkipEmptyParts);
        // The script prints each argument on its own line; SkipEmptyParts drops the empty part
        // after the final line feed, leaving one entry per argument.
        QCOMPARE(arguments.size(), 9);
        // The script copies $2, the second argument, so arguments[1] is the path the service gave
        // openvpn.
        const QString copy = arguments[1];
        QVERIFY(copy != original);
        // Apart from the configuration path, openvpn gets the client's arguments unchanged.
        QCOMPARE(arguments.mid(2), clientArguments(original).mid(2));
        QCOMPARE(readFile(root + QString("/openvpn-config-%1.txt").arg(started.processId)), config);
        // Mode 600: only the owner may read or write the copy.
        QCOMPARE(readFile(root + QString("/openvpn-mode-%1.txt").arg(started.processId)),
                 QByteArray("600\n"));
        // The copy goes with the process; the client's own file stays the client's.
        QVERIFY(!QFile::exists(copy));
        QCOMPARE(readFile(original), config);
    }

    // A link may pass the check and be swapped before openvpn opens it: openvpn
    // gets the path the service resolved, never the caller's.
    void openVpnGetsTheServicesOwnLogPath()
    {
        const QString link = m_service->host().root() + "/log-link.log";
        // QFile::link needs no existing target, but the log must exist for the service to resolve
        // the link to it.
        if (!QFile::exists(logPath()))
            QVERIFY(writeFile(logPath(), QByteArray()));
        QVERIFY(QFile::link(logPath(), link));
        QStringList arguments = clientArguments(writeConfig(clientConfig()));
        // The last argument is the log path, which is replaced by the link.
        arguments.last() = link;
        m_client->send(openVpnRequest(arguments));
        const QString answer = m_client->nextAnswer();
        const Reply started = Reply::parse(answer);
        QVERIFY2(started.kind == "started", qPrintable(answer));
        m_client->finishedLineOf(started.processId);
        const QString recorded =
            m_service->host().root() + QString("/openvpn-args-%1.txt").arg(started.processId);
        // Index 8 is the ninth and last recorded argument: the log path the service resolved, not
        // the link.
        QCOMPARE(QString::fromUtf8(readFile(recorded)).split('\n', Qt::SkipEmptyParts).value(8), logPath());
    }

    // The client's real configurations, from its templates with the deployment's
    // keys: the service's list of allowed directives and the templates must agree.
    void configsTheClientWrites_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("ipv6Enabled");
        QTest::addColumn<QStringList>("dnsServers");
        QTest::newRow("udp, ipv6 off, proxy dns")
            << int(NetworkProtocol::OpenVpnUdp) << "203.0.113.7" << false << QStringList{"127.0.0.1"};
        QTest::newRow("udp, ipv6 on, automatic dns")
            << int(NetworkProtocol::OpenVpnUdp) << "198.51.100.1" << true << QStringList();
        // A host name as server, with two DNS servers.
        QTest::newRow("tcp, host name, custom dns") << int(NetworkProtocol::OpenVpnTcp) << "vpn-1.example.net"
                                                    << false << QStringList{"9.9.9.9", "149.112.112.112"};
        QTest::newRow("tcp, ipv6 server")
            << int(NetworkProtocol::OpenVpnTcp) << "2001:db8::7" << true << QStringList();
        QTest::newRow("stealth, automatic dns")
            << int(NetworkProtocol::Stealth) << "203.0.113.7" << false << QStringList();
        QTest::newRow("stealth, ipv6 on, proxy dns")
            << int(NetworkProtocol::Stealth) << "203.0.113.7" << true << QStringList{"127.0.0.1"};
    }

    void configsTheClientWrites()
    {
        QFETCH(int, protocol);
        QFETCH(QString, server);
        QFETCH(bool, ipv6Enabled);
        QFETCH(QStringList, dnsServers);
        // The protocol column holds an int, so it is cast back to the enum here.
        const QByteArray config = OpenVpnConfigClient::configFor(
            parameters(NetworkProtocol::Value(protocol), server, ipv6Enabled, dnsServers));
        QVERIFY(!config.isEmpty());
        QCOMPARE(Reply::parse(startWithConfig(config)).kind, QString("started"));
    }

    // Split tunnelling adds a route through the gateway from before the tunnel for
    // each excluded range; the service accepts exactly that form.
    void splitTunnellingRoutesTheClientWrites()
    {
        ConnectionParameters split =
            parameters(NetworkProtocol::OpenVpnUdp, "203.0.113.7", false, {"127.0.0.1"});
        split.splitTunnelingEnabled = true;
        // A single address, a /16 and a /1, to cover a host route, a common mask and the widest
        // one.
        for (const QString& text : {"10.77.0.7", "192.168.0.0/16", "128.0.0.0/1"}) {
            Ipv4Range range;
            QVERIFY(Ipv4Range::parse(text, &range));
            split.splitTunnelingRanges << range;
        }
        const QByteArray config = OpenVpnConfigClient::configFor(split);
        QVERIFY(config.contains("route 192.168.0.0 255.255.0.0 net_gateway"));
        QCOMPARE(Reply::parse(startWithConfig(config)).kind, QString("started"));
    }

    void configsInOtherForms_data()
    {
        QTest::addColumn<QByteArray>("config");
        // The accepted client configuration, with each CRLF turned into a lone LF.
        QTest::newRow("line feeds only") << QByteArray(clientConfig()).replace("\r\n", "\n");
        // Comment lines starting with # and ;, surrounding spaces and a leading tab around two
        // plain directives.
        QTest::newRow("comments and indentation")
            << lines(QStringList{"# written by hand", "; another comment", "  client  ", "\tnobind"});
    }

    void configsInOtherForms()
    {
        QFETCH(QByteArray, config);
        QCOMPARE(Reply::parse(startWithConfig(config)).kind, QString("started"));
    }

    void configsWithOtherDirectives_data()
    {
        QTest::addColumn<QByteArray>("config");
        const QByteArray good = clientConfig();
        // Each row is the accepted configuration plus the given lines, so only the added lines can
        // cause the refusal.
        auto with = [&good](const QStringList& extra) { return good + lines(extra); };
        QTest::newRow("script-security") << with({"script-security 2"});
        QTest::newRow("up script") << with({"up /tmp/up.sh"});
        QTest::newRow("plugin") << with({"plugin /tmp/evil.so"});
        QTest::newRow("included config") << with({"config /tmp/other.ovpn"});
        QTest::newRow("management on every address") << with({"management 0.0.0.0 7505"});
        QTest::newRow("password file") << with({"auth-user-pass /etc/shadow"});
        QTest::newRow("log file") << with({"log /etc/passwd"});
        QTest::newRow("other device") << with({"dev tap"});
        QTest::newRow("remote with shell text") << with({"remote a;b 1194 udp"});
        QTest::newRow("remote port 0") << with({"remote 203.0.113.7 0 udp"});
        QTest::newRow("dns option text") << with({"dhcp-option DNS 1.1.1.1;x"});
        // A directive with two blanks between its name and its value.
        QTest::newRow("two blanks") << with({"verb  3"});
        QTest::newRow("connection block")
            << with({"<connection>", "remote 203.0.113.8 1194 udp", "</connection>"});
        // Text after a closing tag on the same line.
        QTest::newRow("directive after the closing tag") << with({"<ca>", "AAAA", "</ca> script-security 2"});
        // A closing tag with a leading blank and trailing text, inside the block it appears to
        // close.
        QTest::newRow("tag inside a block") << with({"<ca>", "AAAA", " </ca>x", "</ca>"});
        // A block opened and never closed before the file ends.
        QTest::newRow("unterminated block") << with({"<tls-crypt>", "abcd"});
        // The directive starts after '#' and 254 'x', at character 256 of one comment line.
        QTest::newRow("long comment hiding a directive")
            << with({"#" + QString(254, 'x') + "script-security 2"});
        // The directive follows a zero byte on the same line as "client", with no line end between
        // them.
        QTest::newRow("zero byte") << good + QByteArray("client") + '\0' +
                                          QByteArray("script-security 2\r\n");
        QTest::newRow("single-quoted remote-cert-eku")
            << with({"remote-cert-eku 'TLS Web Server Authentication'"});
        // Only a network around the tunnel through the gateway from before it.
        QTest::newRow("route through the tunnel") << with({"route 10.77.0.7 255.255.255.255"});
        QTest::newRow("route through another gateway") << with({"route 10.77.0.7 255.255.255.255 10.0.0.1"});
        QTest::newRow("route to vpn_gateway") << with({"route 10.77.0.7 255.255.255.255 vpn_gateway"});
        QTest::newRow("route with a metric") << with({"route 10.77.0.7 255.255.255.255 net_gateway 5"});
        QTest::newRow("default route outside") << with({"route 0.0.0.0 0.0.0.0 net_gateway"});
        QTest::newRow("gapped netmask") << with({"route 10.0.0.0 255.0.255.0 net_gateway"});
        QTest::newRow("bits after the netmask") << with({"route 10.0.0.1 255.255.255.0 net_gateway"});
        QTest::newRow("leading zero") << with({"route 10.077.0.7 255.255.255.255 net_gateway"});
        QTest::newRow("host name") << with({"route vpn.example.net 255.255.255.255 net_gateway"});
        QTest::newRow("ipv6 route") << with({"route-ipv6 ::/0 net_gateway"});
        QTest::newRow("route-nopull") << with({"route-nopull"});
    }

    void configsWithOtherDirectives()
    {
        QFETCH(QByteArray, config);
        const int runs = launcherRuns();
        QCOMPARE(errorMessage(startWithConfig(config)), QString("openvpn configuration is not allowed"));
        // The refused configuration must never reach the launcher.
        QCOMPARE(launcherRuns(), runs);
        QVERIFY(m_service->logText().contains("[OpenVpnPolicy] Configuration refused"));
    }

    void configThatCannotBeRead_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "%ROOT%/missing.ovpn"
                                 << "openvpn configuration cannot be read";
        // The root folder itself, a directory rather than a file.
        QTest::newRow("folder") << "%ROOT%"
                                << "openvpn configuration cannot be read";
        // The client's folder is open to users: a link there must not make the
        // service read another file with its rights.
        QTest::newRow("link to a configuration") << "%ROOT%/link.ovpn"
                                                 << "openvpn configuration cannot be read";
        // An empty path is refused as an argument, before any read is tried.
        QTest::newRow("empty") << ""
                               << "openvpn arguments are not allowed";
    }

    void configThatCannotBeRead()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        const QString link = m_service->host().root() + "/link.ovpn";
        // Made on the first row and kept, so later rows find it already there.
        if (!QFile::exists(link))
            QVERIFY(QFile::link(writeConfig(clientConfig()), link));
        // %ROOT% is replaced in the fetched copy of the path before it is sent.
        m_client->send(openVpnRequest(clientArguments(path.replace("%ROOT%", m_service->host().root()))));
        QCOMPARE(errorMessage(m_client->nextAnswer()), message);
    }

    void oversizedConfigIsRefused()
    {
        QByteArray config = clientConfig();
        // Adds 11-byte comment lines until the size exceeds 1048576 bytes, so the file ends at
        // most 11 bytes past that size.
        while (config.size() <= 1024 * 1024)
            config += "# padding\r\n";
        QCOMPARE(errorMessage(startWithConfig(config)), QString("openvpn configuration is not allowed"));
    }

    void argumentsOtherThanTheClients_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("replacement");
        QTest::newRow("management on every address") << 3 << "0.0.0.0";
        QTest::newRow("management port 0") << 4 << "0";
        QTest::newRow("management port 70000") << 4 << "70000";
        QTest::newRow("log elsewhere") << 8 << "/etc/cron.d/evil";
        QTest::newRow("log beside it") << 8 << "%DATA%/other.log";
        // The path starts in the shared data folder and leaves it with "..".
        QTest::newRow("log escaping with ..") << 8 << "%DATA%/../openrunner-service.log";
        QTest::newRow("script option") << 6 << "--script-security";
        QTest::newRow("no management client") << 6 << "--management-hold";
    }

    void argumentsOtherThanTheClients()
    {
        QFETCH(int, index);
        QFETCH(QString, replacement);
        QStringList arguments = clientArguments(writeConfig(clientConfig()));
        // %DATA% is replaced only where a row uses it; the other replacements are taken as they
        // stand.
        arguments[index] = replacement.replace("%DATA%", m_service->host().sharedDataFolder());
        m_client->send(openVpnRequest(arguments));
        QCOMPARE(errorMessage(m_client->nextAnswer()), QString("openvpn arguments are not allowed"));
    }

    void argumentListChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("extra argument") << "append";
        QTest::newRow("missing argument") << "drop";
        QTest::newRow("no arguments") << "clear";
        QTest::newRow("other order") << "swap";
    }

    void argumentListChanges()
    {
        QFETCH(QString, change);
        QStringList arguments = clientArguments(writeConfig(clientConfig()));
        if (change == "append")
            arguments << "--script-security"
                      << "2";
        else if (change == "drop")
            arguments.removeAt(6);
        else if (change == "clear")
            arguments.clear();
        else
            arguments.swapItemsAt(5, 6);
        m_client->send(openVpnRequest(arguments));
        QCOMPARE(errorMessage(m_client->nextAnswer()), QString("openvpn arguments are not allowed"));
    }

    void atExitOpenVpnIsCheckedWhenRegistered()
    {
        QStringList arguments = clientArguments(writeConfig(lines({"client", "script-security 2"})));
        // The start request minus its "start: " prefix becomes the atexit command, so a refused
        // configuration is answered when the command is registered.
        m_client->send("atexit: " + openVpnRequest(arguments).mid(QString("start: ").size()));
        QCOMPARE(errorMessage(m_client->nextAnswer()), QString("openvpn configuration is not allowed"));
    }

    void linksCannotLeadOutOfTheFolder_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reply");
        QTest::newRow("program outside") << "/bin/true"
                                         << "error";
        QTest::newRow("folder outside") << "/usr/bin"
                                        << "error";
        // A link to a program in the service's own folder still starts.
        QTest::newRow("program inside") << "%DIR%/exit.exe"
                                        << "started";
    }

    void linksCannotLeadOutOfTheFolder()
    {
        QFETCH(QString, target);
        QFETCH(QString, reply);
        // The link is named after the data tag with spaces turned into hyphens, e.g.
        // link-program-outside, so each row gets its own link.
        const QString link =
            m_service->programPath(QString("link-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
        QVERIFY(QFile::link(target.replace("%DIR%", m_service->folder()), link));
        // For a directory target the program path goes through the link: link-folder-outside/true
        // leads to /usr/bin/true.
        const QString program = QFileInfo(target).isDir() ? link + "/true" : link;
        m_client->send("start: " + quoted(program));
        const QString answer = m_client->nextAnswer();
        if (reply == "error")
            QCOMPARE(errorMessage(answer), QString("process is not allowed"));
        else
            QCOMPARE(Reply::parse(answer).kind, QString("started"));
    }
};

QTEST_GUILESS_MAIN(TestRunnerPolicy)
#include "test_runnerpolicy.moc"
