// The DNS proxy stand-in as a process: forwarding to an upstream on loopback,
// refusing blocked names with their TSV log line, and ending on taskkill.

#include "ApplicationPaths.h"
#include "ScopedProcess.h"
#include "TestHost.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkDatagram>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtEndian>
#include <QtTest>

namespace {

// Response codes of the DNS header: 5 is REFUSED, expected for blocked names, and 2 is SERVFAIL,
// expected when the upstream never answers.
const quint8 refusedCode = 5;
const quint8 serverFailureCode = 2;

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // Truncate replaces the whole content, and success requires every byte to be written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// Binds port 0 to obtain a free loopback port; 0 means the bind failed. The socket closes on
// return, so the proxy can bind the port afterwards.
quint16 freeUdpPort()
{
    QUdpSocket probe;
    return probe.bind(QHostAddress(QHostAddress::LocalHost), 0) ? probe.localPort() : 0;
}

QByteArray query(quint16 id, const QByteArray& name, quint16 type = 1)
{
    QByteArray message(12, '\0');
    qToBigEndian<quint16>(id, message.data());
    message[2] = 0x01; // recursion desired
    message[5] = 1;    // one question
    // Names are split only on dots, so a line feed or tab stays inside a label as it is, which the
    // escaping test relies on.
    for (const QByteArray& label : name.split('.')) {
        message.append(static_cast<char>(label.size()));
        message.append(label);
    }
    message.append('\0');
    message.append(static_cast<char>(type >> 8)).append(static_cast<char>(type & 0xff));
    message.append('\0').append('\1');
    return message;
}

quint16 messageId(const QByteArray& message)
{
    // The id is the first two bytes of the header, big-endian.
    return qFromBigEndian<quint16>(message.constData());
}

quint8 responseCode(const QByteArray& message)
{
    // The response code is the low four bits of header byte 3.
    return static_cast<quint8>(message.at(3)) & 0x0f;
}

// A tiny upstream server on loopback: answers every A query with 192.0.2.7.
class Upstream : public QObject
{
public:
    Upstream()
    {
        m_socket.bind(QHostAddress(QHostAddress::LocalHost), 0);
        // Each request is sent back as a response: byte 2 gets the response flag, the low byte of
        // the answer count becomes 1, and a fixed answer record is appended. queries counts every
        // answered request, so a test can prove that nothing reached upstream.
        connect(&m_socket, &QUdpSocket::readyRead, this, [this] {
            while (m_socket.hasPendingDatagrams()) {
                const QNetworkDatagram request = m_socket.receiveDatagram();
                QByteArray answer = request.data();
                answer[2] = static_cast<char>(answer.at(2) | 0x80);
                answer[7] = 1;
                answer.append("\xc0\x0c\x00\x01\x00\x01\x00\x00\x00\x3c\x00\x04\xc0\x00\x02\x07", 16);
                m_socket.writeDatagram(request.makeReply(answer));
                ++queries;
            }
        });
    }
    quint16 port() const { return m_socket.localPort(); }
    int queries = 0;

private:
    QUdpSocket m_socket;
};

} // namespace

// Each test starts its own proxy copy on a fresh configuration; m_port holds the port of the
// current start, and ask sends to it.
class DnsProxyTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void forwardsQueriesUpstream();
    void refusesBlockedNames_data();
    void refusesBlockedNames();
    void allowListTakesEffectWithoutRestart();
    void silentUpstreamGivesServerFailure();
    void controlCharactersInNamesAreEscaped();
    void filesOutsideItsFolderAreRefused_data();
    void filesOutsideItsFolderAreRefused();
    void endsOnTaskkill();

private:
    // Starts the proxy on a configuration with the given upstreams; waits until it is ready.
    bool startProxy(const QString& upstreams, const QString& extraSettings = {});
    QByteArray ask(const QByteArray& message);

    std::unique_ptr<TestHost> m_host;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<ScopedProcess> m_proxy;
    QString m_programName;
    quint16 m_port = 0;
};

// The name carries this process's id, e.g. dnsproxy-test-4321.exe, so endsOnTaskkill ends only
// this test's copy.
void DnsProxyTest::initTestCase()
{
    // A copy under a name of this test's own: the DNS helper ends every process
    // named dnscrypt-proxy.exe, and other tests may run it meanwhile.
    m_programName = QStringLiteral("dnsproxy-test-%1.exe").arg(QCoreApplication::applicationPid());
}

void DnsProxyTest::init()
{
    m_host = std::make_unique<TestHost>();
    QVERIFY(m_host->installStandIns());
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    const QString shipped = TestHost::applicationFolder() + "/dnscrypt-proxy/" +
                            ApplicationPaths::processorFolder() + "/bin/dnscrypt-proxy.exe";
    QVERIFY(QFile::copy(shipped, m_folder->filePath(m_programName)));
    QVERIFY(QFile::copy(QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                            "/../../dns/resources/config/dnsproxy/blocked-names.txt",
                        m_folder->filePath("blocked-names.txt")));
}

void DnsProxyTest::cleanup()
{
    // Torn down in this order so the proxy has ended before its folder is removed, and the folder
    // is gone before the host.
    m_proxy.reset();
    m_folder.reset();
    m_host.reset();
}

bool DnsProxyTest::startProxy(const QString& upstreams, const QString& extraSettings)
{
    // Each start takes a new port, which is filled into listen_addresses.
    m_port = freeUdpPort();
    const QString configuration = QStringLiteral("winhost_upstreams = [%1]\n"
                                                 "listen_addresses = ['127.0.0.1:%2']\n"
                                                 "log_file = 'dnscrypt-proxy.log'\n"
                                                 "%3\n"
                                                 "[query_log]\n"
                                                 "file = 'query.log'\n"
                                                 "format = 'tsv'\n"
                                                 "[blocked_names]\n"
                                                 "blocked_names_file = 'blocked-names.txt'\n"
                                                 "log_file = 'blocked-names.log'\n"
                                                 "log_format = 'tsv'\n")
                                      .arg(upstreams)
                                      .arg(m_port)
                                      .arg(extraSettings);
    if (!writeFile(m_folder->filePath("dnscrypt-proxy.toml"), configuration.toUtf8()))
        return false;
    m_proxy = std::make_unique<ScopedProcess>(
        m_folder->filePath(m_programName), QStringList{"-config", m_folder->filePath("dnscrypt-proxy.toml")});
    // A proxy that failed to start makes this fail at once, without waiting.
    if (!m_proxy->isRunning())
        return false;
    const QString log = m_folder->filePath("dnscrypt-proxy.log");
    const auto ready = [&] { return readFile(log).contains("Ready"); };
    // Waits up to ten seconds for "Ready" in the log but stops early if the proxy exits; the final
    // ready() makes an exit before that line count as failure.
    return QTest::qWaitFor([&] { return ready() || !m_proxy->isRunning(); }, 10000) && ready();
}

QByteArray DnsProxyTest::ask(const QByteArray& message)
{
    QUdpSocket client;
    // The connected UDP socket accepts datagrams only from the proxy's address and port.
    client.connectToHost(QHostAddress::LocalHost, m_port);
    QSignalSpy answered(&client, &QUdpSocket::readyRead);
    client.write(message);
    // With no answer within one second the result is empty, which the tests check before they read
    // the header.
    if (!answered.wait(1000))
        return QByteArray();
    return client.receiveDatagram().data();
}

void DnsProxyTest::forwardsQueriesUpstream()
{
    Upstream upstream;
    QVERIFY(startProxy(QStringLiteral("'127.0.0.1:%1'").arg(upstream.port())));
    // The ready line must name the port chosen for this run.
    QVERIFY(readFile(m_folder->filePath("dnscrypt-proxy.log"))
                .contains("Ready - listening on 127.0.0.1:" + QByteArray::number(m_port)));

    const QByteArray answer = ask(query(0x4242, "www.example.org"));
    QVERIFY(!answer.isEmpty());
    QCOMPARE(messageId(answer), quint16(0x4242));
    QCOMPARE(responseCode(answer), quint8(0));
    // The answer must end with the address bytes that the upstream appends, which shows it came
    // from upstream.
    QVERIFY(answer.endsWith(QByteArray("\xc0\x00\x02\x07", 4)));
    QCOMPARE(upstream.queries, 1);
    // The query log line may appear only after the answer, so the check is retried until the TSV
    // line shows the name, the type and PASS.
    QTRY_VERIFY_WITH_TIMEOUT(
        readFile(m_folder->filePath("query.log")).contains("\twww.example.org\tA\tPASS\t"), 5000);
}

void DnsProxyTest::refusesBlockedNames_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("rule");
    // Each row pairs a name with the block-list rule the log must name for it: a prefix pattern, a
    // capitalized name that must match without regard to case, a suffix pattern, a name below a
    // listed domain, and the listed domain itself.
    QTest::newRow("prefix") << QByteArray("ads.example.org") << "ads.*";
    QTest::newRow("first label in capitals") << QByteArray("Telemetry.Example.com") << "telemetry.*";
    QTest::newRow("local suffix") << QByteArray("printer.local") << "*.local";
    QTest::newRow("listed domain below") << QByteArray("stats.g.doubleclick.net") << "stats.*";
    QTest::newRow("listed domain") << QByteArray("doubleclick.net") << "doubleclick.net";
}

void DnsProxyTest::refusesBlockedNames()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, rule);
    Upstream upstream;
    QVERIFY(startProxy(QStringLiteral("'127.0.0.1:%1'").arg(upstream.port())));

    // A blocked name must be answered REFUSED by the proxy itself, without any query upstream.
    const QByteArray answer = ask(query(7, name));
    QVERIFY(!answer.isEmpty());
    QCOMPARE(messageId(answer), quint16(7));
    QCOMPARE(responseCode(answer), refusedCode);
    QCOMPARE(upstream.queries, 0);
    const QString line = QString::fromUtf8(readFile(m_folder->filePath("blocked-names.log"))).trimmed();
    // The whole trimmed file must be this one line, because ^ and $ span all of it: a bracketed
    // time, the client address, the name in lower case and the rule, separated by tabs.
    const QRegularExpression expected(
        QStringLiteral("^\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\]\t127\\.0\\.0\\.1\t%1\t%2$")
            .arg(QRegularExpression::escape(QString::fromUtf8(name).toLower()),
                 QRegularExpression::escape(rule)));
    QVERIFY2(expected.match(line).hasMatch(), qPrintable(line));
    // The client reads the time of a blocked name in this form.
    QVERIFY(QDateTime::fromString(line.section('\t', 0, 0).remove('[').remove(']'), "yyyy-MM-dd hh:mm:ss")
                .isValid());

    // A name that merely resembles a listed one goes through.
    QCOMPARE(responseCode(ask(query(8, "notdoubleclick.net"))), quint8(0));
}

// A name put on the allow list resolves at the next query; the names below it
// and the other blocked names stay blocked.
void DnsProxyTest::allowListTakesEffectWithoutRestart()
{
    Upstream upstream;
    QVERIFY(startProxy(QStringLiteral("'127.0.0.1:%1'").arg(upstream.port()),
                       QStringLiteral("[allowed_names]\nallowed_names_file = 'allowed-names.txt'\n")));
    // Before the allow list exists, the name is refused.
    QCOMPARE(responseCode(ask(query(10, "ads.example.org"))), refusedCode);

    // The file is created only after the proxy has started, so the proxy must notice it without a
    // restart; the entry covers this exact name only.
    QVERIFY(writeFile(m_folder->filePath("allowed-names.txt"), "# allowed\n=ads.example.org\n"));
    QCOMPARE(responseCode(ask(query(11, "ads.example.org"))), quint8(0));
    // Allow-list matching ignores case.
    QCOMPARE(responseCode(ask(query(12, "ADS.Example.org"))), quint8(0));
    QCOMPARE(responseCode(ask(query(13, "ads.example.com"))), refusedCode);
    // Only the two allowed queries went upstream; refused queries never do.
    QCOMPARE(upstream.queries, 2);

    // Gone again: blocked again.
    QVERIFY(QFile::remove(m_folder->filePath("allowed-names.txt")));
    QCOMPARE(responseCode(ask(query(14, "ads.example.org"))), refusedCode);
}

// A name from the wire may hold a line feed: it must not start a line of its own.
void DnsProxyTest::controlCharactersInNamesAreEscaped()
{
    Upstream upstream;
    QVERIFY(startProxy(QStringLiteral("'127.0.0.1:%1'").arg(upstream.port())));
    // The labels hold a line feed and a tab, which the query builder keeps inside them.
    QCOMPARE(responseCode(ask(query(9, "www\n/etc/evil.so\t.example.org"))), quint8(0));
    // In the log these characters must appear as \x0a and \x09 escapes.
    QTRY_VERIFY_WITH_TIMEOUT(readFile(m_folder->filePath("query.log"))
                                 .contains("\twww\\x0a/etc/evil.so\\x09.example.org\tA\tPASS\t"),
                             5000);
    QVERIFY(!readFile(m_folder->filePath("query.log")).contains("\n/etc/evil.so"));
}

// The proxy may run with the rights of whoever starts it: its files stay in the
// folder of its configuration.
void DnsProxyTest::filesOutsideItsFolderAreRefused_data()
{
    QTest::addColumn<QString>("setting");
    // Each row puts one file setting outside the configuration's folder: %1 becomes the absolute
    // path of a file in another temporary folder, and %2 becomes that file reached through "..".
    QTest::newRow("absolute query log") << "[query_log]\nfile = '%1'\n";
    QTest::newRow("relative way out") << "log_file = '../%2'\n";
    QTest::newRow("blocked names log") << "[blocked_names]\nlog_file = '%1'\n";
}

void DnsProxyTest::filesOutsideItsFolderAreRefused()
{
    QFETCH(QString, setting);
    QTemporaryDir outside;
    const QString victim = outside.filePath("victim");
    QVERIFY(writeFile(victim, "precious\n"));
    // %2 depends on both temporary folders sharing one parent, so "../<other folder>/victim" from
    // the proxy's folder reaches the other file.
    const QString configuration = QStringLiteral("listen_addresses = ['127.0.0.1:%1']\n").arg(freeUdpPort()) +
                                  QString(setting)
                                      .replace("%1", victim)
                                      .replace("%2", QFileInfo(outside.path()).fileName() + "/victim");
    QVERIFY(writeFile(m_folder->filePath("dnscrypt-proxy.toml"), configuration.toUtf8()));
    QProcess proxy;
    proxy.start(m_folder->filePath(m_programName), {"-config", m_folder->filePath("dnscrypt-proxy.toml")});
    // The proxy must exit on its own with a nonzero code, and the outside file's content must stay
    // unchanged.
    QVERIFY(proxy.waitForFinished(10000));
    QVERIFY(proxy.exitCode() != 0);
    QCOMPARE(readFile(victim), QByteArray("precious\n"));
}

void DnsProxyTest::silentUpstreamGivesServerFailure()
{
    // Nobody answers there: the proxy gives up after its time-out.
    QUdpSocket silent;
    QVERIFY(silent.bind(QHostAddress(QHostAddress::LocalHost), 0));
    // The answer has to arrive within ask's one second, so the proxy's time-out is set low.
    QVERIFY(startProxy(QStringLiteral("'127.0.0.1:%1'").arg(silent.localPort()), "timeout = 200"));

    const QByteArray answer = ask(query(9, "www.example.org"));
    QVERIFY(!answer.isEmpty());
    QCOMPARE(messageId(answer), quint16(9));
    QCOMPARE(responseCode(answer), serverFailureCode);
}

void DnsProxyTest::endsOnTaskkill()
{
    Upstream upstream;
    QVERIFY(startProxy(QStringLiteral("'127.0.0.1:%1'").arg(upstream.port())));

    QProcess taskkill;
    // /im matches processes by image name, which is why the copy runs under a name of its own.
    taskkill.start("taskkill", {"/im", m_programName});
    QVERIFY(taskkill.waitForFinished(30000));
    QCOMPARE(taskkill.exitCode(), 0);
    // The proxy must end by itself within ten seconds, with a normal exit, code 0 and a stop
    // notice in its log.
    QVERIFY(m_proxy->waitForEnd(10000));
    QCOMPARE(m_proxy->process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_proxy->process().exitCode(), 0);
    QVERIFY(readFile(m_folder->filePath("dnscrypt-proxy.log")).contains("[NOTICE] Stopped"));
}

QTEST_GUILESS_MAIN(DnsProxyTest)
#include "test_dnsproxy.moc"
