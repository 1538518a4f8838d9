// What a local program other than the client can make the runner service do:
// nothing. And what the client itself can make it start: only its own programs,
// in the forms it uses them.

#include "RunnerServiceFixture.h"

#include "host/AdapterTable.h"
#include "host/HostSeed.h"

using namespace RunnerTest;

namespace {

// The GUID of the one adapter that init adds to the emulated host. The DNS forms are accepted for
// it in upper or lower case, and refused for a GUID the host lacks.
const QString adapterId = QStringLiteral("{1F2E3D4C-5B6A-4978-8695-A4B3C2D1E0F9}");
// An adapter that only the TCP/IP interfaces key of the registry knows.
const QString registryAdapterId = QStringLiteral("{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}");

// Fills each field of the emulated adapter that init adds. The rows of this file refer to it only
// through its GUID, adapterId.
host::EmulatedAdapter ethernet()
{
    host::EmulatedAdapter adapter;
    adapter.guid = adapterId;
    adapter.connectionName = QStringLiteral("Ethernet");
    adapter.description = QStringLiteral("Intel(R) Ethernet Connection");
    adapter.interfaceIndex = 4;
    adapter.macAddress = QStringLiteral("00-15-5D-01-02-03");
    adapter.deviceId = QStringLiteral("pci\\ven_8086");
    return adapter;
}

// The words of a start request, every one quoted as the client sends them.
QString startRequest(const QString& program, const QStringList& arguments)
{
    // The program path is the first word, so it is quoted like every argument. The words are
    // joined by single spaces after the "start: " prefix, whose seven characters the atexit check
    // later strips.
    QStringList words = {program};
    words += arguments;
    for (QString& word : words)
        word = quoted(word);
    return "start: " + words.join(' ');
}

} // namespace

class TestRunnerSecurity : public QObject
{
    Q_OBJECT

private:
    // Both are made anew for each test function and each data row in init and released in cleanup,
    // so no row sees the processes or registrations of another.
    std::unique_ptr<Service> m_service;
    std::unique_ptr<Client> m_client;

    // The folder below the host's shared data folder. init creates it together with
    // wg-tunnel.conf, the file that the accepted tunnel forms name.
    QString configFolder() const { return m_service->host().sharedDataFolder() + "/config"; }

    // %DIR% stands for the application folder, %CONFIG% for the shared config folder.
    QStringList expanded(const QStringList& words) const
    {
        QStringList result;
        // The loop variable is a copy because QString::replace changes its string in place. The
        // placeholders are filled only here, since both folders are known only once the service
        // exists.
        for (QString word : words)
            result << word.replace("%DIR%", m_service->folder()).replace("%CONFIG%", configFolder());
        return result;
    }

private slots:
    void init()
    {
        // The host is seeded and the programs are written before start, so the adapter, the
        // registry value and each program a row names already exist when the service checks a
        // request.
        m_service = std::make_unique<Service>();
        QVERIFY(m_service->host().addAdapter(ethernet()));
        // Gives registryAdapterId a NameServer value under the TCP/IP interfaces key. The accepted
        // row for it depends on this entry, since the emulated adapter has another GUID.
        QVERIFY(m_service->host().setRegistryValue(
            host::HostSeed::tcpipInterfacesKey + "\\" + registryAdapterId, "NameServer", "8.8.8.8"));
        QVERIFY(QDir().mkpath(configFolder()));
        QVERIFY(writeFile(configFolder() + "/wg-tunnel.conf", "[Interface]\n"));
        // Each program a row starts is written as argumentsRecorder, whose recorded arguments
        // argumentsOf returns. Subfolders such as wireguard/bin are made first so the write has a
        // folder to go to.
        for (const QString& program :
             QStringList{"netadapt.exe", "killswitch.exe", "dns.exe", "wireguard/bin/wgkeeper.exe",
                         "stunnel/bin/stunnel.exe", "setup-agent.exe", "tapinstall.exe", "nvspbind.exe",
                         "dnscrypt-proxy/x86_64/bin/dnscrypt-proxy.exe"}) {
            QVERIFY(QDir().mkpath(QFileInfo(m_service->programPath(program)).path()));
            QVERIFY(m_service->writeProgram(program, argumentsRecorder));
        }
        QVERIFY(m_service->start());
        m_client = std::make_unique<Client>(m_service->port());
        QVERIFY(m_client->isConnected());
    }

    void cleanup()
    {
        // The client is released first, so its connection closes while the service still runs.
        m_client.reset();
        m_service.reset();
    }

    // Any other program reaching the port is refused before it is heard.
    void programOtherThanTheClientIsRefused()
    {
        // This test uses a service of its own rather than m_service. setClient is called before
        // start, and this test process must then be turned away as not the client.
        Service service;
        service.setClient(QString());
        QVERIFY(service.start());
        Client intruder(service.port());
        QVERIFY(!intruder.isConnected());
        // The refusal line is polled for up to ten seconds, since it may be written after the
        // connect attempt here has already failed. It must name this test's pid and executable
        // path.
        QTRY_VERIFY_WITH_TIMEOUT(
            service.logText().contains(
                QString("\tE\t[ConnectionFactory] Connection refused, process %1 runs '%2', "
                        "not the client")
                    .arg(QCoreApplication::applicationPid())
                    .arg(QCoreApplication::applicationFilePath())),
            10000);
        QVERIFY(!service.logText().contains("Connection established"));
    }

    void programsOutsideTheirFormsAreRefused_data()
    {
        // Each row is a whole command line with %DIR% and %CONFIG% still in it. Every row must be
        // refused, both as a start and as an atexit registration.
        QTest::addColumn<QStringList>("words");
        QTest::newRow("stealth wrapper with a config that runs a script")
            << QStringList{"%DIR%/stunnel/bin/stunnel.exe", "/tmp/evil.conf"};
        QTest::newRow("service with a pid file")
            << QStringList{"%DIR%/runner-service.exe", "--pidfile=/tmp/x"};
        // The accepted tunnel form is --add with a file of the config folder and a numeric --port.
        // Here --run with a pid file is outside that form, even though the config file is the
        // right one.
        QTest::newRow("tunnel program in its service role") << QStringList{
            "%DIR%/wireguard/bin/wgkeeper.exe", "--run", "%CONFIG%/wg-tunnel.conf", "--pidfile=/x"};
        QTest::newRow("DNS proxy with a query log anywhere")
            << QStringList{"%DIR%/dnscrypt-proxy/x86_64/bin/dnscrypt-proxy.exe", "-config", "/tmp/evil.toml"};
        QTest::newRow("setup tool removing the service")
            << QStringList{"%DIR%/setup-agent.exe", "--service-uninstall"};
        QTest::newRow("tapinstall") << QStringList{"%DIR%/tapinstall.exe", "remove", "tap0901"};
        QTest::newRow("nvspbind") << QStringList{"%DIR%/nvspbind.exe", "/d", "*", "ms_tcpip6"};
        // Removal is accepted through a link into the config folder, but a path that does not
        // exist is refused.
        QTest::newRow("tunnel removal of a missing file")
            << QStringList{"%DIR%/wireguard/bin/wgkeeper.exe", "--remove", "/nonexistent"};
        QTest::newRow("tunnel of a file outside the config folder")
            << QStringList{"%DIR%/wireguard/bin/wgkeeper.exe", "--add", "/etc/hostname", "--port", "61973"};
        QTest::newRow("tunnel with a port that is no number") << QStringList{
            "%DIR%/wireguard/bin/wgkeeper.exe", "--add", "%CONFIG%/wg-tunnel.conf", "--port", "x"};
        // The vpn mode takes adapter@servers words. This GUID belongs neither to an adapter of the
        // host nor to the registry.
        QTest::newRow("DNS of an adapter the host lacks")
            << QStringList{"%DIR%/dns.exe", "vpn", "{00000000-0000-0000-0000-000000000000}@10.8.0.1"};
        // The adapter is known here, so only the server part, a name instead of an address, makes
        // this row refused.
        QTest::newRow("DNS with a name for a server")
            << QStringList{"%DIR%/dns.exe", "vpn", adapterId + "@evil.example"};
        QTest::newRow("DNS without adapters") << QStringList{"%DIR%/dns.exe", "vpn"};
        QTest::newRow("DNS with another mode") << QStringList{"%DIR%/dns.exe", "flush"};
        // The allow mode is accepted with one dotted name of several labels. Each of these rows
        // breaks that rule with a wildcard, an option, a single label, an address, a path or a
        // second name.
        QTest::newRow("DNS allowing a pattern") << QStringList{"%DIR%/dns.exe", "allow", "ads.*"};
        QTest::newRow("DNS allowing an option") << QStringList{"%DIR%/dns.exe", "allow", "--config=x"};
        QTest::newRow("DNS allowing a single label") << QStringList{"%DIR%/dns.exe", "allow", "localhost"};
        QTest::newRow("DNS allowing an address") << QStringList{"%DIR%/dns.exe", "allow", "10.8.0.1"};
        QTest::newRow("DNS allowing a path") << QStringList{"%DIR%/dns.exe", "allow", "../x.y"};
        QTest::newRow("DNS allowing two names")
            << QStringList{"%DIR%/dns.exe", "allow", "a.example", "b.example"};
        // The third argument of enable must be an address, not a host name.
        QTest::newRow("kill switch for a host name")
            << QStringList{"%DIR%/killswitch.exe", "enable", "all", "vpn.example", ""};
        // The accepted forms give local as the fourth argument; another word there is refused.
        QTest::newRow("kill switch with another option")
            << QStringList{"%DIR%/killswitch.exe", "enable", "all", "10.0.0.1", "everything"};
        // disable without all, and status with a table name instead of all, are refused; both are
        // accepted with all.
        QTest::newRow("kill switch half disabled") << QStringList{"%DIR%/killswitch.exe", "disable"};
        QTest::newRow("kill switch status of one table")
            << QStringList{"%DIR%/killswitch.exe", "status", "orvane_killswitch"};
        const QStringList enableAll = {"%DIR%/killswitch.exe", "enable", "all", "10.0.0.1", ""};
        QTest::newRow("kill switch with an empty range list") << enableAll + QStringList{""};
        QTest::newRow("kill switch with a range without length") << enableAll + QStringList{"10.77.0.7"};
        QTest::newRow("kill switch with everything outside") << enableAll + QStringList{"0.0.0.0/0"};
        QTest::newRow("kill switch with bits after the prefix") << enableAll + QStringList{"10.77.0.7/24"};
        QTest::newRow("kill switch with a trailing comma") << enableAll + QStringList{"10.77.0.7/32,"};
        QTest::newRow("kill switch with a blank") << enableAll + QStringList{"10.77.0.7/32, 10.0.0.0/8"};
        QTest::newRow("kill switch with a leading zero") << enableAll + QStringList{"10.77.0.7/032"};
        QTest::newRow("kill switch with an ipv6 range") << enableAll + QStringList{"fd00::/8"};
        // A sixth argument after a valid list is refused, so nothing may follow the ranges.
        QTest::newRow("kill switch with a sixth word") << enableAll + QStringList{"10.77.0.7/32", "x"};
        QStringList tooMany;
        for (int i = 0; i < 257; ++i)
            tooMany << QString("10.0.%1.%2/32").arg(i / 256).arg(i % 256);
        QTest::newRow("kill switch with too many ranges") << enableAll + QStringList{tooMany.join(',')};
        // netadapt is started with --ipv6 disable and --ipv6 enable elsewhere in this file;
        // another value is refused.
        QTest::newRow("adapter tool with another switch")
            << QStringList{"%DIR%/netadapt.exe", "--ipv6", "maybe"};
    }

    void programsOutsideTheirFormsAreRefused()
    {
        QFETCH(QStringList, words);
        const QStringList request = expanded(words);
        m_client->send(startRequest(request.first(), request.mid(1)));
        // The exact error text is compared, so a refusal for another reason, such as a missing
        // program, would fail the row.
        QCOMPARE(errorMessage(m_client->nextAnswer()), QString("process is not allowed"));
        // Registered for the end of the service, the same request is refused too.
        m_client->send("atexit: " + startRequest(request.first(), request.mid(1)).mid(7));
        QCOMPARE(errorMessage(m_client->nextAnswer()), QString("process is not allowed"));
    }

    void clientFormsStartWithTheCheckedArguments_data()
    {
        QTest::addColumn<QStringList>("words");
        // The argument list the recorded program must receive, with its placeholders expanded the
        // same way as in words.
        QTest::addColumn<QStringList>("received");
        const QStringList add = {"--add", "%CONFIG%/wg-tunnel.conf", "--port", "61973"};
        QTest::newRow("tunnel added") << QStringList{"%DIR%/wireguard/bin/wgkeeper.exe"} + add << add;
        // link.conf is a symbolic link made in the test body. The program receives the path of
        // wg-tunnel.conf that the link points to, not the link itself.
        QTest::newRow("tunnel removed through a link")
            << QStringList{"%DIR%/wireguard/bin/wgkeeper.exe", "--remove", "%CONFIG%/link.conf"}
            << QStringList{"--remove", "%CONFIG%/wg-tunnel.conf"};
        QTest::newRow("kill switch for local devices")
            << QStringList{"%DIR%/killswitch.exe", "enable", "all", "10.0.0.1", "local"}
            << QStringList{"enable", "all", "10.0.0.1", "local"};
        QTest::newRow("kill switch with ranges outside the tunnel")
            << QStringList{"%DIR%/killswitch.exe",       "enable", "all", "10.0.0.1", "local",
                           "10.77.0.7/32,192.168.0.0/16"}
            << QStringList{"enable", "all", "10.0.0.1", "local", "10.77.0.7/32,192.168.0.0/16"};
        QTest::newRow("kill switch off")
            << QStringList{"%DIR%/killswitch.exe", "disable", "all"} << QStringList{"disable", "all"};
        QTest::newRow("kill switch status")
            << QStringList{"%DIR%/killswitch.exe", "status", "all"} << QStringList{"status", "all"};
        QTest::newRow("DNS reset") << QStringList{"%DIR%/dns.exe", "reset"} << QStringList{"reset"};
        QTest::newRow("DNS allowing a name")
            << QStringList{"%DIR%/dns.exe", "allow", "ads.orvane-lab.example"}
            << QStringList{"allow", "ads.orvane-lab.example"};
        QTest::newRow("kill switch status")
            << QStringList{"%DIR%/killswitch.exe", "status", "all"} << QStringList{"status", "all"};
        // The server list goes through unchanged, including its empty entry and an IPv6 address.
        QTest::newRow("DNS of the VPN")
            << QStringList{"%DIR%/dns.exe", "vpn", adapterId + "@10.8.0.1,,fe80::1"}
            << QStringList{"vpn", adapterId + "@10.8.0.1,,fe80::1"};
        // The GUID is accepted in lower case, and an empty server list after @ is a valid form.
        QTest::newRow("DNS of the user, none")
            << QStringList{"%DIR%/dns.exe", "user", adapterId.toLower() + "@"}
            << QStringList{"user", adapterId.toLower() + "@"};
        // Two adapter words in one request. The first is known only from the registry value seeded
        // in init.
        QTest::newRow("DNS of an adapter of the registry")
            << QStringList{"%DIR%/dns.exe", "user", registryAdapterId + "@8.8.8.8", adapterId + "@"}
            << QStringList{"user", registryAdapterId + "@8.8.8.8", adapterId + "@"};
        QTest::newRow("IPv6 off") << QStringList{"%DIR%/netadapt.exe", "--ipv6", "disable"}
                                  << QStringList{"--ipv6", "disable"};
    }

    void clientFormsStartWithTheCheckedArguments()
    {
        QFETCH(QStringList, words);
        QFETCH(QStringList, received);
        // Made in each row, after init. QFile::link returns false when link.conf already exists.
        QVERIFY(QFile::link(configFolder() + "/wg-tunnel.conf", configFolder() + "/link.conf"));
        const QStringList request = expanded(words);
        m_client->send(startRequest(request.first(), request.mid(1)));
        const Reply started = Reply::parse(m_client->nextAnswer());
        QCOMPARE(started.kind, QString("started"));
        // Polled, because the recorder writes its arguments only once the started process runs.
        // The comparison is exact, so any dropped, added or changed argument fails the row.
        QTRY_COMPARE_WITH_TIMEOUT(m_service->argumentsOf(started.processId), expanded(received), 10000);
    }

    // The ids of every process travel to every connection in finished lines.
    void stopReachesOnlyTheConnectionsOwnProcesses()
    {
        // A second connection to the same service, which learns of the first connection's process
        // only by its id.
        Client other(m_service->port());
        QVERIFY(other.isConnected());
        m_client->send("start: " + quoted(m_service->programPath("wait.exe")));
        const Reply started = Reply::parse(m_client->nextAnswer());
        QCOMPARE(started.kind, QString("started"));

        other.send(QString("stop: %1").arg(started.processId));
        // The other connection's stop is answered as for an unknown id, and /proc still has the
        // process, so it was not ended.
        QCOMPARE(errorMessage(other.nextAnswer()), QString("process does not exist"));
        QVERIFY(QFile::exists(QString("/proc/%1").arg(started.processId)));

        m_client->send(QString("stop: %1").arg(started.processId));
        // Only the owning connection's stop ends the process. finishedLineOf gives the finished
        // line carrying this id, which is compared whole.
        QCOMPARE(m_client->finishedLineOf(started.processId),
                 QString("finished:%1,0,wait").arg(started.processId));
    }

    void atExitListIsBounded()
    {
        const QString request =
            "atexit: " + quoted(m_service->programPath("netadapt.exe")) + " --ipv6 enable";
        // The 64 registrations produce no answer, so the first answer read is the one to the 65th,
        // which is refused.
        for (int i = 0; i < 64; ++i)
            m_client->send(request);
        m_client->send(request);
        QCOMPARE(errorMessage(m_client->nextAnswer()), QString("too many atexit processes"));
    }

    // A line feed in a request must not start a line of the log.
    void requestsCannotForgeLogLines()
    {
        // The line feed is followed by text shaped like the start of a log line, with a level
        // letter between tabs.
        m_client->send("nonsense\n2026-01-01 00:00:00.0\tI\tforged");
        QCOMPARE(errorMessage(m_client->nextAnswer()), QString("parse command error"));
        QTRY_VERIFY_WITH_TIMEOUT(
            m_service->logText().contains("Request: [nonsense\\x0a2026-01-01 00:00:00.0\\x09I"
                                          "\\x09forged]"),
            10000);
        // Neither the forged message nor the date may begin a line of the log.
        QVERIFY(!m_service->logText().contains("\nforged") && !m_service->logText().contains("\n2026-01-01"));
    }
};

// Runs the test class without a GUI application. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestRunnerSecurity)
#include "test_runnersecurity.moc"
