/*
 * Two Qt Test classes run from one main: TestGeneralSettings checks how GeneralSettings reads,
 * validates, saves, exports and resets the user settings store, and TestCredentialCipher checks
 * how credentials are encrypted into and read back from that store. Each settings test gets a new
 * temporary folder, set as the native user-scope settings path, and a new TestHost, so its store
 * starts empty. seed writes straight into the store and stored reads straight from it, bypassing
 * GeneralSettings. compressedCipherText builds cipher texts by hand, so decrypt can be fed
 * payloads that encrypt would never produce.
 */
#include "CredentialCipher.h"
#include "DnsType.h"
#include "GeneralSettings.h"
#include "LogCapture.h"
#include "NetworkProtocol.h"
#include "SettingsMigration.h"
#include "StatusSettings.h"
#include "TestHost.h"

#include <QtTest>

#include <memory>

namespace {

// The nonzero key of every settings context and cipher in this file; testKey + 1 serves as a wrong
// key.
const quint64 testKey = Q_UINT64_C(0x1122334455667788);

QSettings userStore(const QString& applicationName = QStringLiteral("Orvane VPN"))
{
    // The organisation and application name select the store file; seed, stored and the
    // comparisons below rely on GeneralSettings using the same pair.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("VPN"), applicationName);
}

void seed(const QVariantMap& values, const QString& applicationName = QStringLiteral("Orvane VPN"))
{
    QSettings store = userStore(applicationName);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        store.setValue(it.key(), it.value());
    // sync writes through before the object under test opens its own QSettings on the same file.
    store.sync();
}

QVariant stored(const QString& key)
{
    return userStore().value(key);
}

Server namedServer(const QString& name, const QString& ip)
{
    Server server;
    server.name = name;
    server.ip = ip;
    server.id = ip;
    server.countryCode = QStringLiteral("DE");
    server.city = QStringLiteral("Berlin");
    return server;
}

// A cipher text of testKey built by hand: the stored form with the compressed
// flag and a valid checksum around any payload.
QString compressedCipherText(const QByteArray& payload)
{
    // The checksum covers only the payload and is stored big-endian right after the flag byte.
    const quint16 checksum = qChecksum(payload.constData(), uint(payload.size()), Qt::ChecksumIso3309);
    QByteArray data;
    data.append(char(0x5a));
    data.append(char(checksum >> 8));
    data.append(char(checksum & 0xff));
    data.append(payload);
    QByteArray chained(data.size(), Qt::Uninitialized);
    char previous = 0;
    for (int i = 0; i < data.size(); ++i) {
        // Chained XOR: each byte is XORed with key byte i % 8 of testKey, counted from the low
        // end, and with the previous output byte; byte 9, for example, uses key byte 1.
        previous = char(data.at(i) ^ char((testKey >> (8 * (i % 8))) & 0xff) ^ previous);
        chained[i] = previous;
    }
    // The two leading header bytes stay unencrypted ahead of the chained bytes, and the whole is
    // base64-encoded.
    return QString::fromLatin1((QByteArray("\x03\x03") + chained).toBase64());
}

QByteArray withDeclaredSize(QByteArray compressed, quint32 size)
{
    // qCompress output starts with the uncompressed length as a 4-byte big-endian number;
    // overwriting it misstates the size without touching the compressed data.
    compressed[0] = char(size >> 24);
    compressed[1] = char(size >> 16);
    compressed[2] = char(size >> 8);
    compressed[3] = char(size);
    return compressed;
}

} // namespace

class TestGeneralSettings : public QObject
{
    Q_OBJECT

private:
    // A fresh user settings folder and emulated host per test.
    std::unique_ptr<QTemporaryDir> m_configFolder;
    std::unique_ptr<TestHost> m_host;

    // Every settings object gets the same key and a translations folder inside the temporary
    // folder, empty unless a test creates it.
    GeneralSettings::Context context(bool wireGuardSupported = false) const
    {
        GeneralSettings::Context result;
        result.wireGuardSupported = wireGuardSupported;
        result.credentialKey = testKey;
        result.translationsFolder = m_configFolder->path() + QStringLiteral("/translations");
        return result;
    }

private slots:
    void init()
    {
        m_configFolder = std::make_unique<QTemporaryDir>();
        m_host = std::make_unique<TestHost>();
        QVERIFY(m_configFolder->isValid());
        // Must precede every QSettings of the test so that all stores land in the temporary
        // folder.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_configFolder->path());
    }

    void cleanup()
    {
        // The host goes first, then the folder, the reverse of creation.
        m_host.reset();
        m_configFolder.reset();
    }

    void defaultsOfAnEmptyStore()
    {
        GeneralSettings settings(context());
        QCOMPARE(settings.allowAccessToLocalDevices(), true);
        QCOMPARE(settings.autoReconnectionOnError(), true);
        QCOMPARE(settings.autoUpdateEnabled(), true);
        QCOMPARE(settings.connectToLastLocation(), false);
        QCOMPARE(settings.killswitchEnabled(), true);
        QCOMPARE(settings.ipv6Enabled(), false);
        QCOMPARE(settings.showNotifications(), true);
        QCOMPARE(settings.networkProtocol(), int(NetworkProtocol::OpenVpnUdp));
        QCOMPARE(settings.dnsType(), int(DnsType::ObtainAutomatically));
        QCOMPARE(settings.scale(), 100u);
        QCOMPARE(settings.scaleIndex(), 2);
        // UDP with its default port index shows 88; with WireGuard support the default protocol
        // switches, and the text shows the server port instead.
        QCOMPARE(settings.portText(), QStringLiteral("88"));
        QVERIFY(settings.userName().isEmpty());
        QVERIFY(settings.currentServerId().isEmpty());
        QVERIFY(settings.modernUiSettings()->darkMode());
        QVERIFY(settings.modernUiSettings()->rememberMe());
        QVERIFY(!settings.initialSetupCompleted());

        GeneralSettings withWireGuard(context(true));
        QCOMPARE(withWireGuard.networkProtocol(), int(NetworkProtocol::WireGuard));
        QCOMPARE(withWireGuard.portText(), QStringLiteral("55888"));
    }

    void readRules_data()
    {
        QTest::addColumn<QVariantMap>("store");
        QTest::addColumn<bool>("wireGuardSupported");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("expected");

        using Map = QVariantMap;
        QTest::newRow("scale 95 is not offered")
            << Map{{"Settings/scale", 95}} << false << "scaleIndex" << QVariant(2);
        QTest::newRow("scale 120") << Map{{"Settings/scale", 120}} << false << "scaleIndex" << QVariant(4);
        QTest::newRow("scale text") << Map{{"Settings/scale", "big"}} << false << "scaleIndex" << QVariant(2);
        QTest::newRow("tcp port index 12 is outside")
            << Map{{"Settings/tcpPortIndex", 12}} << false << "tcpPortIndex" << QVariant(0);
        QTest::newRow("tcp port index 11")
            << Map{{"Settings/tcpPortIndex", 11}} << false << "tcpPortIndex" << QVariant(11);
        QTest::newRow("negative udp index")
            << Map{{"Settings/udpPortIndex", -1}} << false << "udpPortIndex" << QVariant(0);
        QTest::newRow("server id country code")
            << Map{{"Settings/currentServerId", "de"}} << false << "currentServerId" << QVariant("de");
        QTest::newRow("server id address") << Map{{"Settings/currentServerId", "10.0.0.1"}} << false
                                           << "currentServerId" << QVariant("10.0.0.1");
        QTest::newRow("server id host name") << Map{{"Settings/currentServerId", "de1.example.net"}} << false
                                             << "currentServerId" << QVariant("de1.example.net");
        QTest::newRow("server id with spaces")
            << Map{{"Settings/currentServerId", "de 1"}} << false << "currentServerId" << QVariant("");
        QTest::newRow("server id with punctuation")
            << Map{{"Settings/currentServerId", "de1!?"}} << false << "currentServerId" << QVariant("");
        QTest::newRow("WireGuard without support")
            << Map{{"Settings/networkProtocol", 3}} << false << "networkProtocol" << QVariant(0);
        QTest::newRow("WireGuard with support")
            << Map{{"Settings/networkProtocol", 3}} << true << "networkProtocol" << QVariant(3);
        QTest::newRow("stealth") << Map{{"Settings/networkProtocol", 2}} << false << "networkProtocol"
                                 << QVariant(2);
        QTest::newRow("custom DNS without addresses")
            << Map{{"Settings/dnsType", 1}} << false << "dnsType" << QVariant(0);
        QTest::newRow("custom DNS with a bad address")
            << Map{{"Settings/dnsType", 1},
                   {"Settings/customDnsServerAddresses", QStringList{"1.1.1.1", "x"}}}
            << false << "dnsType" << QVariant(0);
        QTest::newRow("custom DNS") << Map{{"Settings/dnsType", 1},
                                           {"Settings/customDnsServerAddresses",
                                            QStringList{"1.1.1.1", "9.9.9.9"}}}
                                    << false << "dnsType" << QVariant(1);
        QTest::newRow("proxy DNS without the proxy")
            << Map{{"Settings/dnsType", 2}} << false << "dnsType" << QVariant(0);
        QTest::newRow("store without dnsType")
            << Map{{"Settings/killswitchEnabled", false}} << false << "dnsType" << QVariant(0);
        QTest::newRow("switch") << Map{{"Settings/killswitchEnabled", false}} << false << "killswitchEnabled"
                                << QVariant(false);
        QTest::newRow("ipv6 is never read")
            << Map{{"Settings/ipv6Enabled", true}} << false << "ipv6Enabled" << QVariant(false);
        QTest::newRow("log window position") << Map{{"Settings/logWindowPosition", QRect(1, 2, 30, 40)}}
                                             << false << "logWindowPosition" << QVariant(QRect(1, 2, 30, 40));
        QTest::newRow("credential not made with this key")
            << Map{{"Settings/password", "AwKxxxxxxx"}} << false << "password" << QVariant("");
    }

    void readRules()
    {
        QFETCH(QVariantMap, store);
        QFETCH(bool, wireGuardSupported);
        QFETCH(QString, property);
        QFETCH(QVariant, expected);

        seed(store);
        GeneralSettings settings(context(wireGuardSupported));
        QVariant value = settings.property(property.toLatin1());
        // convert brings the property to the expected type, for example an enum's int or a QRect,
        // before comparing.
        QVERIFY(value.convert(expected.userType()));
        QCOMPARE(value, expected);
        // Loading must leave the keys exactly as seeded: rejected values are neither removed nor
        // rewritten, and no defaults are added.
        QCOMPARE(userStore().allKeys(), QStringList(store.keys()));
    }

    void customDnsInForce()
    {
        seed({{"Settings/dnsType", 1},
              {"Settings/customDnsServerAddresses", QStringList{"1.1.1.1", "9.9.9.9"}}});
        GeneralSettings settings(context());
        QVERIFY(settings.useCustomDnsServerAddresses());
        // Indexes past the end of the list give an empty string.
        QCOMPARE(settings.customDnsServerAddress(1), QStringLiteral("9.9.9.9"));
        QCOMPARE(settings.customDnsServerAddress(2), QString());
        QCOMPARE(settings.dnsServers().servers(), (QStringList{"1.1.1.1", "9.9.9.9"}));
    }

    void tcpPortIndexOutsideTableAnnouncesAutoOnce()
    {
        seed({{"Settings/tcpPortIndex", 5}});
        GeneralSettings settings(context());
        // 5 lies inside the table and is read as stored.
        QCOMPARE(settings.tcpPortIndex(), 5);

        QSignalSpy changed(&settings, &GeneralSettings::tcpPortIndexChanged);
        seed({{"Settings/tcpPortIndex", 12}});
        // load rereads the store in place: 12 falls back to 0, and tcpPortIndexChanged is emitted
        // once, with false as its argument.
        settings.load();
        QCOMPARE(settings.tcpPortIndex(), 0);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toBool(), false);

        // A second load of the same 12 keeps 0 and emits nothing more.
        settings.load();
        QCOMPARE(changed.count(), 1);
    }

    void portInEffect_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("tcpIndex");
        QTest::addColumn<int>("udpIndex");
        QTest::addColumn<QString>("text");
        QTest::newRow("udp") << int(NetworkProtocol::OpenVpnUdp) << 0 << 3 << "1194";
        QTest::newRow("tcp auto") << int(NetworkProtocol::OpenVpnTcp) << 0 << 3 << "auto";
        QTest::newRow("tcp 8080") << int(NetworkProtocol::OpenVpnTcp) << 11 << 0 << "8080";
        // Stealth and WireGuard ignore both port indexes and show 443 and the server port 55888.
        QTest::newRow("stealth") << int(NetworkProtocol::Stealth) << 11 << 3 << "443";
        QTest::newRow("wireguard") << int(NetworkProtocol::WireGuard) << 11 << 3 << "55888";
    }

    void portInEffect()
    {
        QFETCH(int, protocol);
        QFETCH(int, tcpIndex);
        QFETCH(int, udpIndex);
        QFETCH(QString, text);
        GeneralSettings settings(context(true));
        settings.setNetworkProtocol(protocol);
        settings.setTcpPortIndex(tcpIndex);
        settings.setUdpPortIndex(udpIndex);
        QCOMPARE(settings.portText(), text);
    }

    void setterSimplifiesCredentials()
    {
        GeneralSettings settings(context());
        QSignalSpy changed(&settings, &GeneralSettings::userNameChanged);
        // Both the property and the signal carry the simplified text, with the ends trimmed and
        // inner runs of spaces made one.
        settings.setUserName(QStringLiteral("  jane   doe "));
        QCOMPARE(settings.userName(), QStringLiteral("jane doe"));
        QCOMPARE(changed.takeFirst().first().toString(), QStringLiteral("jane doe"));
        // Text equal after simplifying emits nothing.
        settings.setUserName(QStringLiteral("jane doe"));
        QVERIFY(changed.isEmpty());
    }

    void saveWritesOnlyChangedValues()
    {
        GeneralSettings settings(context());
        settings.setUserName(QStringLiteral("jane"));
        settings.setPassword(QStringLiteral("s3cret pass"));
        settings.setScaleIndex(4);
        settings.saveGeneralSettings();
        const QString userNameText = stored("Settings/userName").toString();
        const QString passwordText = stored("Settings/password").toString();
        QVERIFY(!passwordText.isEmpty());
        // The password is stored encrypted; the plain text must not appear in the stored value.
        QVERIFY(!passwordText.contains(QLatin1String("s3cret")));
        // Index 4 is stored as its scale, 120, not as the index.
        QCOMPARE(stored("Settings/scale").toUInt(), 120u);

        // A save without changes must leave both texts as they were; encryption starts with a
        // random byte, so rewriting the password would almost surely change its text.
        settings.saveGeneralSettings();
        QCOMPARE(stored("Settings/password").toString(), passwordText);
        QCOMPARE(stored("Settings/userName").toString(), userNameText);

        GeneralSettings reread(context());
        QCOMPARE(reread.userName(), QStringLiteral("jane"));
        QCOMPARE(reread.password(), QStringLiteral("s3cret pass"));
        QCOMPARE(reread.scaleIndex(), 4);
        // After a save with credentials, a fresh instance reports them as valid and the initial
        // setup as completed.
        QVERIFY(reread.vaildCredentials());
        QVERIFY(reread.initialSetupCompleted());
    }

    void passwordNeverLogged()
    {
        LogCapture log;
        {
            GeneralSettings settings(context());
            settings.setUserName(QStringLiteral("jane"));
            settings.setPassword(QStringLiteral("hunter2-unique"));
            settings.saveGeneralSettings();
            GeneralSettings reread(context());
            reread.logout();
        }
        // Every captured line is scanned, including anything logged by save, load and logout.
        for (const QString& line : log.lines())
            QVERIFY2(!line.contains(QLatin1String("hunter2-unique")), qPrintable(line));
    }

    void logoutKeepsStoredCredentials()
    {
        GeneralSettings settings(context());
        settings.setUserName(QStringLiteral("jane"));
        settings.setPassword(QStringLiteral("secret"));
        settings.saveGeneralSettings();
        const QString passwordText = stored("Settings/password").toString();

        // logout clears only the in-memory credentials and turns rememberMe off in the store; the
        // stored user name and encrypted password stay.
        settings.logout();
        QVERIFY(settings.userName().isEmpty());
        QVERIFY(settings.password().isEmpty());
        QVERIFY(!settings.vaildCredentials());
        QCOMPARE(stored("Settings/password").toString(), passwordText);
        QVERIFY(!stored("Settings/userName").toString().isEmpty());
        QCOMPARE(stored("Settings/rememberMe").toBool(), false);
        QVERIFY(!settings.modernUiSettings()->rememberMe());
    }

    void recentServersKeepTheLastThree()
    {
        const Servers servers{
            namedServer("a.example.net", "10.0.0.1"), namedServer("b.example.net", "10.0.0.2"),
            namedServer("c.example.net", "10.0.0.3"), namedServer("d.example.net", "10.0.0.4")};
        GeneralSettings settings(context());
        settings.saveRecentServers(servers);
        // Of the four saved servers, the last three are kept by name and the oldest is dropped.
        QCOMPARE(stored("Settings/recentServers").toStringList(),
                 (QStringList{"b.example.net", "c.example.net", "d.example.net"}));

        settings.saveRecentServers({servers[0], servers[1], servers[0]});
        // Duplicates collapse, keeping the first occurrence: a, b, a becomes a, b.
        QCOMPARE(stored("Settings/recentServers").toStringList(),
                 (QStringList{"a.example.net", "b.example.net"}));

        const Servers known{servers[3], servers[1]};
        // recentServers returns only stored names found among the known servers; a is not known
        // here, so b is the only one left.
        const Servers recent = settings.recentServers(known);
        QCOMPARE(recent.size(), 1);
        QCOMPARE(recent.first().name, QStringLiteral("b.example.net"));
    }

    void favorites()
    {
        GeneralSettings settings(context());
        settings.setFavorite("DE", true);
        settings.setFavorite("10.0.0.1", true);
        settings.setFavorite("DE", true);
        // Adding an existing favorite again adds no duplicate; the list keeps insertion order.
        QCOMPARE(settings.favorites(), (QStringList{"DE", "10.0.0.1"}));
        settings.setFavorite("DE", false);
        // The store is synced before it is read through a separate QSettings.
        settings.store().sync();
        QCOMPARE(stored("Settings/favorites").toStringList(), QStringList{"10.0.0.1"});
    }

    void exportLeavesOutCredentials()
    {
        GeneralSettings settings(context());
        settings.setUserName(QStringLiteral("jane"));
        settings.setPassword(QStringLiteral("secret"));
        settings.setSplitTunnelingIpList({"10.0.0.0/8", "192.168.0.0/16"});
        settings.saveGeneralSettings();

        const QString path = m_configFolder->filePath(QStringLiteral("settings.txt"));
        QVERIFY(settings.exportSettings(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // Export writes key=value lines with lists joined by commas, and leaves out userName and
        // password.
        QVERIFY(text.contains(QLatin1String("killswitchEnabled=true\n")));
        QVERIFY(text.contains(QLatin1String("splitTunnelingIpList=10.0.0.0/8,192.168.0.0/16\n")));
        QVERIFY(!text.contains(QLatin1String("userName")));
        QVERIFY(!text.contains(QLatin1String("password")));

        // A path whose folder does not exist makes export fail.
        QVERIFY(!settings.exportSettings(m_configFolder->filePath(QStringLiteral("missing/settings.txt"))));
    }

    void resets()
    {
        GeneralSettings settings(context());
        settings.setKillswitchEnabled(false);
        settings.setScaleIndex(0);
        settings.setFavorite("DE", true);
        settings.modernUiSettings()->setDarkMode(false);
        settings.saveGeneralSettings();

        QSignalSpy changed(&settings, &GeneralSettings::killswitchEnabledChanged);
        // resetToDefaults changes the in-memory values without emitting signals or writing the
        // store, keeps the scale index, and clears favorites and the dark mode choice.
        settings.resetToDefaults();
        QVERIFY(settings.killswitchEnabled());
        QVERIFY(changed.isEmpty());
        QCOMPARE(settings.scaleIndex(), 0);
        QVERIFY(settings.favorites().isEmpty());
        QVERIFY(settings.modernUiSettings()->darkMode());
        QCOMPARE(stored("Settings/killswitchEnabled").toBool(), false);

        // resetAll empties the whole store.
        settings.resetAll();
        QVERIFY(userStore().allKeys().isEmpty());
    }

    void initialSetup()
    {
        GeneralSettings settings(context());
        settings.saveGeneralSettings();
        QVERIFY(settings.initialSetupCompleted());
        // A false first argument marks the setup as not completed; with both arguments true it is
        // completed again.
        settings.setStartOptions(false, true);
        QVERIFY(!settings.initialSetupCompleted());
        settings.setStartOptions(true, true);
        QVERIFY(settings.initialSetupCompleted());
    }

    void languageList()
    {
        const QString folder = m_configFolder->path() + QStringLiteral("/translations");
        QVERIFY(QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("/keltra_fr.qm"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        LogCapture log;
        LanguageSettings languages(folder);
        // Only languages with a .qm file in the folder are offered after English; here the code fr
        // after the underscore gives Français.
        QCOMPARE(languages.languageList(), (QStringList{"English", "Français"}));
        // The languages that do not ship are named once, quietly.
        QCOMPARE(log.count(QtWarningMsg, QRegularExpression(QStringLiteral("Translation"))), 0);
        QVERIFY(log.contains(QtDebugMsg, QStringLiteral("LanguageSettings: No translation files in '%1' for: "
                                                        "id, my, es, ph, vn, ru, th, jp, cn")
                                             .arg(folder)));
        QSignalSpy changed(&languages, &LanguageSettings::languageChanged);
        // Index 1 is the second entry of languageList.
        languages.setLanguageIndex(1);
        QCOMPARE(languages.language(), QStringLiteral("fr"));
        QCOMPARE(languages.languageIndex(), 1);
        languages.setLanguageIndex(1);
        // A language that is not offered falls back to index 0; repeating index 1 emitted nothing,
        // so there are two changes in all.
        languages.setLanguage(QStringLiteral("ru"));
        QCOMPARE(languages.languageIndex(), 0);
        QCOMPARE(changed.count(), 2);
    }

    void statusSettingsWriteBothKeys()
    {
        {
            StatusSettings status;
            // The block ends the object's life before the store is read.
            status.setDnsActivated(true);
        }
        // The status store is a separate file whose application name has -status appended; the
        // killswitch key, never set, is still written as false.
        const QSettings store = userStore(QStringLiteral("Orvane VPN-status"));
        QCOMPARE(store.value("Protection/dnsActivated").toBool(), true);
        QCOMPARE(store.value("Protection/killswitchActivated").toBool(), false);
        QVERIFY(store.contains("Protection/killswitchActivated"));
        StatusSettings reread;
        QVERIFY(reread.dnsActivated());
        QVERIFY(!reread.killswitchActivated());
    }

    void migrationCopiesThePreviousStore_data()
    {
        QTest::addColumn<bool>("targetEmpty");
        QTest::newRow("empty target") << true;
        QTest::newRow("target in use") << false;
    }

    void migrationCopiesThePreviousStore()
    {
        QFETCH(bool, targetEmpty);
        // The migration sets QT_SCALE_FACTOR, so the previous value is saved here and restored
        // before any check can fail.
        const QByteArray savedScale = qgetenv("QT_SCALE_FACTOR");
        seed({{"Settings/scale", 110}, {"Settings/userName", "abc"}, {"Other/deep", 1}},
             QStringLiteral("Keltra"));
        if (!targetEmpty)
            seed({{"Settings/scale", 90}});

        // With an empty target, every key of the previous store is copied and scale 110 becomes
        // factor 1.1; a target in use is left untouched, and its own scale 90 gives 0.9.
        SettingsMigration::run();
        const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
        qputenv("QT_SCALE_FACTOR", savedScale);

        if (targetEmpty) {
            QCOMPARE(userStore().allKeys(),
                     (QStringList{"Other/deep", "Settings/scale", "Settings/userName"}));
            QCOMPARE(scale, QByteArray("1.1"));
        } else {
            QCOMPARE(userStore().allKeys(), QStringList{"Settings/scale"});
            QCOMPARE(scale, QByteArray("0.9"));
        }
        // In both rows the migration sets QML_DISABLE_DISK_CACHE to 1.
        QCOMPARE(qgetenv("QML_DISABLE_DISK_CACHE"), QByteArray("1"));
    }
};

class TestCredentialCipher : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("short") << "secret";
        QTest::newRow("unicode") << "pässwörd ✓";
        QTest::newRow("compressible") << QString(500, QLatin1Char('a'));
        // Empty text must round-trip as well.
        QTest::newRow("empty") << "";
    }

    void roundTrip()
    {
        QFETCH(QString, text);
        const CredentialCipher cipher(testKey);
        // Two encryptions of the same text may differ, and each must decrypt to the text.
        const QString first = cipher.encrypt(text);
        const QString second = cipher.encrypt(text);
        QCOMPARE(cipher.decrypt(first), text);
        QCOMPARE(cipher.decrypt(second), text);
    }

    void encryptionsDiffer()
    {
        // One leading random byte: 256 outcomes, so compare several.
        const CredentialCipher cipher(testKey);
        QSet<QString> texts;
        // All eight coming out equal by chance has a probability of 256^-7.
        for (int i = 0; i < 8; ++i)
            texts.insert(cipher.encrypt(QStringLiteral("secret")));
        QVERIFY(texts.size() > 1);
    }

    void invalidInput_data()
    {
        QTest::addColumn<QString>("cipherText");
        QTest::addColumn<QString>("warning");
        QTest::newRow("empty") << ""
                               << "";
        // Inputs too short to hold a version and checksum read as empty without a warning; only a
        // wrong version or plain text produces the warning.
        QTest::newRow("too short") << QString::fromLatin1(QByteArray("\x03\x02").toBase64()) << "";
        QTest::newRow("other version") << QString::fromLatin1(QByteArray("\x02\x02xyzw").toBase64())
                                       << "CredentialCipher: Invalid version or not a cyphertext.";
        QTest::newRow("no checksum room") << QString::fromLatin1(QByteArray("\x03\x02\x01").toBase64()) << "";
        QTest::newRow("plain text") << "secret"
                                    << "CredentialCipher: Invalid version or not a cyphertext.";
    }

    void invalidInput()
    {
        QFETCH(QString, cipherText);
        QFETCH(QString, warning);
        LogCapture log;
        QCOMPARE(CredentialCipher(testKey).decrypt(cipherText), QString());
        if (!warning.isEmpty())
            QVERIFY(log.contains(QtWarningMsg, warning));
    }

    // Settings values that would make decompression allocate far beyond any
    // credential read empty instead.
    void oversizedCompressedTextReadsEmpty_data()
    {
        QTest::addColumn<QString>("cipherText");
        // One MiB of zeros compresses to very little, so the data really expands far beyond most
        // of the sizes declared below.
        const QByteArray zeros = qCompress(QByteArray(1024 * 1024, '\0'), 9);
        // Each row misstates the size that qCompress stores in front: 2 GB, one byte over 16 KiB,
        // less than the data holds, or 0. decrypt must return empty for every one of them.
        QTest::newRow("declares 2 GB") << compressedCipherText(withDeclaredSize(zeros, 0x7ffffff0));
        QTest::newRow("declares more than a credential")
            << compressedCipherText(withDeclaredSize(zeros, 16 * 1024 + 1));
        QTest::newRow("expands beyond its declared size")
            << compressedCipherText(withDeclaredSize(zeros, 100));
        QTest::newRow("declares nothing") << compressedCipherText(withDeclaredSize(zeros, 0));
        // Level 0 stores the bytes uncompressed, so 64 KiB is declared honestly, yet it is still
        // above the credential bound.
        QTest::newRow("too long to be a credential")
            << compressedCipherText(qCompress(QByteArray(64 * 1024, 'x'), 0));
    }

    void oversizedCompressedTextReadsEmpty()
    {
        QFETCH(QString, cipherText);
        QCOMPARE(CredentialCipher(testKey).decrypt(cipherText), QString());
    }

    void textsUpToTheBoundRoundTripLongerOnesAreRefused()
    {
        const CredentialCipher cipher(testKey);
        // maximumTextSize characters is the longest text accepted; one more makes encrypt return
        // empty and warn.
        const QString longest(CredentialCipher::maximumTextSize, QLatin1Char('x'));
        QCOMPARE(cipher.decrypt(cipher.encrypt(longest)), longest);
        LogCapture log;
        QCOMPARE(cipher.encrypt(longest + QLatin1Char('x')), QString());
        QVERIFY(log.contains(QtWarningMsg, QStringLiteral("CredentialCipher: Text too long.")));
    }

    void compressedTextOfValidSizeStillReads()
    {
        const QString text(16 * 1024, QLatin1Char('a'));
        // 16 Ki characters, compressed honestly, is within the bound and decrypts, while a
        // declared 16 * 1024 + 1 is refused.
        QCOMPARE(CredentialCipher(testKey).decrypt(compressedCipherText(qCompress(text.toUtf8()))), text);
    }

    void otherKeyOrTamperingReadsEmpty()
    {
        const QString text = CredentialCipher(testKey).encrypt(QStringLiteral("secret"));
        // A wrong key reads as empty, not as garbled text.
        QCOMPARE(CredentialCipher(testKey + 1).decrypt(text), QString());

        QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
        // Flipping one bit of the last byte is detected and reads as empty rather than as altered
        // text.
        bytes[bytes.size() - 1] = char(bytes.at(bytes.size() - 1) ^ 0x10);
        QCOMPARE(CredentialCipher(testKey).decrypt(QString::fromLatin1(bytes.toBase64())), QString());
    }

    void noKey()
    {
        LogCapture log;
        const CredentialCipher cipher(0);
        QCOMPARE(cipher.encrypt(QStringLiteral("secret")), QString());
        QCOMPARE(cipher.decrypt(QStringLiteral("AwI=")), QString());
        QVERIFY(log.contains(QtWarningMsg, QStringLiteral("CredentialCipher: No key set.")));
    }
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    TestGeneralSettings settings;
    TestCredentialCipher cipher;
    // Both classes run even if the first fails; OR-ing the exit codes makes any failure nonzero.
    return QTest::qExec(&settings, argc, argv) | QTest::qExec(&cipher, argc, argv);
}

#include "test_generalsettings.moc"
