/*
 * Tests VpnConnectionInfo against a fresh GeneralSettings for each test function. init points
 * QSettings at a temporary folder and clears the global WireGuard account data, and cleanup tears
 * both down again. Data-driven rows check that checkConnectionData's return value, its signalled
 * error code, its signalled texts and its stored error text agree for OpenVPN UDP and WireGuard
 * setups. Other tests drive the online-time text through an injected clock. They also check that a
 * repeated tunnel address is announced once, that byte totals reach both speed infos, and that
 * resetInfo clears values without emitting the watched change signals again.
 */
#include "GeneralSettings.h"
#include "NetworkProtocol.h"
#include "TestHost.h"
#include "VpnConnectionInfo.h"
#include "WireGuardAccountData.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestVpnConnectionInfo : public QObject
{
    Q_OBJECT

private:
    // Each of these is recreated in init and released in cleanup, so no state carries over between
    // test functions or data rows.
    std::unique_ptr<QTemporaryDir> m_configFolder;
    std::unique_ptr<TestHost> m_host;
    std::unique_ptr<GeneralSettings> m_settings;

private slots:
    void init()
    {
        m_host = std::make_unique<TestHost>();
        m_configFolder = std::make_unique<QTemporaryDir>();
        // Redirects native user-scope settings into the temporary folder, so values written
        // through GeneralSettings never touch the real user configuration.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_configFolder->path());
        GeneralSettings::Context context;
        context.wireGuardSupported = true;
        context.credentialKey = 42;
        context.translationsFolder = m_configFolder->path() + QStringLiteral("/translations");
        m_settings = std::make_unique<GeneralSettings>(context);
        // The account data is global and shared across tests, so it is emptied here; otherwise an
        // earlier row could make a "without account data" row pass.
        wireGuardAccountData().clear();
    }

    void cleanup()
    {
        // Settings are released before the folder they write into is removed, and the host goes
        // last.
        m_settings.reset();
        m_configFolder.reset();
        m_host.reset();
        wireGuardAccountData().clear();
    }

    void checkConnectionData_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("serverIp");
        QTest::addColumn<bool>("wireGuardAccount");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("signalledText");
        QTest::addColumn<QString>("errorText");

        // An error value of -1 in a row means no error signal is expected and the check passes.
        const int udp = NetworkProtocol::OpenVpnUdp;
        const int wireGuard = NetworkProtocol::WireGuard;
        QTest::newRow("complete") << udp << "demo"
                                  << "10.0.0.1" << false << -1 << ""
                                  << "";
        QTest::newRow("no server") << udp << "demo"
                                   << "" << false << int(VpnConnectionInfo::ServerIpEmpty)
                                   << "VPN server IP is empty!"
                                   << "VPN server IP is empty!";
        // A three-part address is rejected with the "not valid" text, but the signalled code is
        // still ServerIpEmpty.
        QTest::newRow("server not an address")
            << udp << "demo"
            << "10.0.0" << false << int(VpnConnectionInfo::ServerIpEmpty) << "VPN server IP is not valid!"
            << "VPN server IP is not valid!";
        QTest::newRow("server with an option")
            << udp << "demo"
            << "10.0.0.1 --up x" << false << int(VpnConnectionInfo::ServerIpEmpty)
            << "VPN server IP is not valid!"
            << "VPN server IP is not valid!";
        QTest::newRow("no credentials") << udp << ""
                                        << "10.0.0.1" << false << int(VpnConnectionInfo::CredentialsEmpty)
                                        << "Username or password is empty!"
                                        << "Username or password is empty!";
        // For WireGuard without account data, the signalled text is "Auth data is empty" while the
        // stored errorText stays empty, so the two columns differ here.
        QTest::newRow("WireGuard without account data")
            << wireGuard << "demo"
            << "10.0.0.1" << false << int(VpnConnectionInfo::WireGuardAccountIncomplete)
            << "Auth data is empty"
            << "";
        QTest::newRow("WireGuard with account data") << wireGuard << "demo"
                                                     << "10.0.0.1" << true << -1 << ""
                                                     << "";
    }

    void checkConnectionData()
    {
        QFETCH(int, protocol);
        QFETCH(QString, user);
        QFETCH(QString, serverIp);
        QFETCH(bool, wireGuardAccount);
        QFETCH(int, error);
        QFETCH(QString, signalledText);
        QFETCH(QString, errorText);

        m_settings->setNetworkProtocol(protocol);
        m_settings->setUserName(user);
        // The password is always set, so only the user name decides the "no credentials" row.
        m_settings->setPassword(QStringLiteral("secret"));
        if (wireGuardAccount)
            wireGuardAccountData() = {QStringLiteral("10.66.0.7"), QStringLiteral("key"),
                                      QStringLiteral("server")};
        VpnConnectionInfo info(m_settings.get());
        info.setSelectedServerIp(serverIp);
        // Seeding an old error text lets the test see that the check clears it before reporting
        // anything new.
        info.setErrorText(QStringLiteral("an earlier error"));
        QSignalSpy errors(&info, &VpnConnectionInfo::vpnConnectionErrorChanged);
        QSignalSpy texts(&info, &VpnConnectionInfo::vpnConnectionErrorTextChanged);

        // The check returns true exactly in the rows whose error is -1.
        QCOMPARE(info.checkConnectionData(), error < 0);
        // Only the first error signal's argument is compared; with no error signal, -1 stands in
        // for it.
        QCOMPARE(errors.isEmpty() ? -1 : int(errors.at(0).at(0).value<VpnConnectionInfo::VpnError>()), error);
        // The check first clears the last error.
        QCOMPARE(texts.first().at(0).toString(), QString());
        // The last text signal carries the row's final message, which is empty for passing rows.
        QCOMPARE(texts.last().at(0).toString(), signalledText);
        QCOMPARE(info.errorText(), errorText);
    }

    void onlineTimeText_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        // Hours are not wrapped at 24; for example, 100 * 3600 + 61 seconds is 100 hours, 1 minute
        // and 1 second, giving "100:01:01".
        QTest::newRow("none") << qint64(0) << "00:00:00";
        QTest::newRow("59 s") << qint64(59) << "00:00:59";
        QTest::newRow("one hour") << qint64(3600) << "01:00:00";
        QTest::newRow("just under a day") << qint64(86399) << "23:59:59";
        QTest::newRow("25 hours") << qint64(25 * 3600) << "25:00:00";
        QTest::newRow("100 hours") << qint64(100 * 3600 + 61) << "100:01:01";
    }

    void onlineTimeText()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(VpnConnectionInfo::onlineTimeText(seconds), text);
    }

    void onlineTimeRunsAcrossMidnightAndPastADay()
    {
        VpnConnectionInfo info(m_settings.get());
        // The clock is injected through setClock, so the test moves time by changing this
        // variable.
        QDateTime now(QDate(2024, 3, 1), QTime(23, 59, 30));
        info.setClock([&] { return now; });
        QSignalSpy times(&info, &VpnConnectionInfo::vpnOnlineTimeChanged);
        // Going online starts the count at zero and announces "00:00:00" at once.
        info.setOnline(true);
        QCOMPARE(times.last().at(0).toString(), QStringLiteral("00:00:00"));

        now = now.addSecs(60);
        // The timer slot is called directly here, so 60 seconds after the start read as
        // "00:01:00".
        info.onOnlineActivityTimerEvent();
        QCOMPARE(info.onlineTime(), QStringLiteral("00:01:00"));
        // This brings the total to exactly 25 hours. No slot is called by hand: the wait below
        // relies on the running timer emitting on its own.
        now = now.addSecs(25 * 3600 - 60);
        QVERIFY(times.wait(1000)); // the running timer ticks by itself
        QCOMPARE(info.onlineTime(), QStringLiteral("25:00:00"));

        info.setOnline(false);
        // Only after going offline and resetting does the text return to zero.
        info.resetInfo();
        QCOMPARE(info.onlineTime(), QStringLiteral("00:00:00"));
    }

    void sameTunnelAddressIsAnnouncedOnce()
    {
        VpnConnectionInfo info(m_settings.get());
        QSignalSpy addresses(&info, &VpnConnectionInfo::vpnServerInternalIpChanged);
        info.onAssignedInternalIp(QStringLiteral("10.8.0.6"));
        // The second call with the same address emits nothing.
        info.onAssignedInternalIp(QStringLiteral("10.8.0.6"));
        QCOMPARE(addresses.count(), 1);
        info.resetInfo();
        // Reset clears the address without emitting vpnServerInternalIpChanged a second time.
        QVERIFY(info.internalIp().isEmpty());
        QCOMPARE(addresses.count(), 1);
    }

    void trafficTotalsReachBothSpeedInfos()
    {
        VpnConnectionInfo info(m_settings.get());
        QSignalSpy downloaded(&info, &VpnConnectionInfo::downloadedChanged);
        // 1536 bytes is 1536 / 1024 = 1.5 KiB. 1023 stays below 1024 and so is shown in plain
        // bytes.
        info.onByteCountChanged(1536, 1023);
        QCOMPARE(downloaded.count(), 1);
        QCOMPARE(info.downloaded()->readableString(), QStringLiteral("1.5KiB"));
        QCOMPARE(info.uploaded()->readableString(), QStringLiteral("1023B"));
        info.resetInfo();
        // After reset the readable string is "0", and downloadedChanged is not emitted again.
        QCOMPARE(info.downloaded()->readableString(), QStringLiteral("0"));
        QCOMPARE(downloaded.count(), 1);
    }
};

// Runs the test object without a GUI application; the .moc include is needed because the Q_OBJECT
// class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestVpnConnectionInfo)
#include "test_vpnconnectioninfo.moc"
