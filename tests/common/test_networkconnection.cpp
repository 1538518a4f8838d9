/*
 * Tests NetworkConnection's detection of the adapter kind from the registry that TestHost
 * emulates, the names adapterKindName gives each kind, and NetworkConnectionList's handling of
 * indexes outside the list.
 */
#include "NetworkConnectionList.h"
#include "TestHost.h"

#include <QtTest>

namespace {

// Uses the description as the connection name as well, and a fixed interface index of 10.
host::EmulatedAdapter adapter(const QString& guid, const QString& deviceId, const QString& description)
{
    host::EmulatedAdapter result;
    result.guid = guid;
    result.connectionName = description;
    result.description = description;
    result.interfaceIndex = 10;
    result.deviceId = deviceId;
    return result;
}

} // namespace

class NetworkConnectionTest : public QObject
{
    Q_OBJECT

private slots:
    void detectsKindFromRegistry_data();
    void detectsKindFromRegistry();
    void adapterKindName_data();
    void adapterKindName();
    void listAtPastTheEndGivesEmptyConnection();
};

void NetworkConnectionTest::detectsKindFromRegistry_data()
{
    QTest::addColumn<QString>("registryGuid");
    QTest::addColumn<QString>("deviceId");
    QTest::addColumn<QString>("connectionId");
    QTest::addColumn<int>("kind");
    // The registry may hold the GUID in upper case while the connection id is lower case, and the
    // first row shows that this still matches. The device id, by contrast, must be exact:
    // "TAP0901" gives Generic.
    const QString upper = QStringLiteral("{6A3B1C2D-AAAA-4BBB-8CCC-0123456789AB}");
    const QString lower = upper.toLower();
    QTest::newRow("TAP, upper-case NetCfgInstanceId")
        << upper << "tap0901" << lower << int(AdapterKind::OpenVpnTap);
    QTest::newRow("Wintun") << lower << "Wintun" << lower << int(AdapterKind::Wintun);
    QTest::newRow("other driver") << lower << "pci\\ven_8086&dev_15bb" << lower << int(AdapterKind::Generic);
    QTest::newRow("device id letter case") << lower << "TAP0901" << lower << int(AdapterKind::Generic);
    // "wireguard" as a device id gives Generic, so WireGuard is never the result of this lookup.
    QTest::newRow("WireGuard is never found here")
        << lower << "wireguard" << lower << int(AdapterKind::Generic);
    QTest::newRow("another adapter's id")
        << lower << "tap0901"
        << "{00000000-0000-0000-0000-000000000000}" << int(AdapterKind::Generic);
    // An empty registry GUID removes the emulated HKEY_LOCAL_MACHINE file entirely, and the result
    // is still Generic.
    QTest::newRow("no class key") << ""
                                  << "" << lower << int(AdapterKind::Generic);
}

void NetworkConnectionTest::detectsKindFromRegistry()
{
    QFETCH(QString, registryGuid);
    QFETCH(QString, deviceId);
    QFETCH(QString, connectionId);
    QFETCH(int, kind);

    TestHost host;
    // An unrelated Realtek adapter is always present, so the lookup has to pick the adapter whose
    // GUID matches the connection id.
    QVERIFY(host.addAdapter(adapter(QStringLiteral("{11111111-2222-3333-4444-555555555555}"),
                                    QStringLiteral("pci\\ven_10ec"), QStringLiteral("Realtek PCIe GbE"))));
    if (!registryGuid.isEmpty())
        QVERIFY(host.addAdapter(adapter(registryGuid, deviceId, QStringLiteral("VPN adapter"))));
    else
        QVERIFY(QFile::remove(host.root() + QStringLiteral("/registry/HKEY_LOCAL_MACHINE.ini")));

    // The third argument is the IPv4 DNS setting, which dnsIpv4() returns unchanged.
    const NetworkConnection connection(connectionId, QStringLiteral("Local Area Connection"),
                                       DnsSettings({"10.0.0.1"}), DnsSettings());
    QCOMPARE(int(connection.kind()), kind);
    QCOMPARE(connection.id(), connectionId);
    QCOMPARE(connection.dnsIpv4(), DnsSettings({"10.0.0.1"}));
}

void NetworkConnectionTest::adapterKindName_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::newRow("generic") << 0 << "Generic";
    QTest::newRow("tap") << 1 << "OpenVPN TAP";
    QTest::newRow("wintun") << 2 << "Wintun";
    QTest::newRow("wireguard") << 3 << "WireGuard";
    // A value outside the enum, built here by static_cast, gets the name "Generic".
    QTest::newRow("out of range") << 7 << "Generic";
}

void NetworkConnectionTest::adapterKindName()
{
    QFETCH(int, kind);
    QFETCH(QString, name);
    QCOMPARE(::adapterKindName(static_cast<AdapterKind>(kind)), name);
}

void NetworkConnectionTest::listAtPastTheEndGivesEmptyConnection()
{
    TestHost host;
    NetworkConnectionList list;
    list.add(QStringLiteral("{a}"), QStringLiteral("Ethernet"), DnsSettings({"8.8.8.8"}), DnsSettings());
    list.add(QStringLiteral("{b}"), QStringLiteral("Wi-Fi"), DnsSettings(), DnsSettings({"::1"}));
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(1).name(), QStringLiteral("Wi-Fi"));

    // Both an index one past the end and -1 give a reference to an empty connection with Generic
    // kind and no DNS servers, rather than failing.
    for (const int index : {2, -1}) {
        const NetworkConnection& empty = list.at(index);
        QVERIFY(empty.id().isEmpty());
        QVERIFY(empty.name().isEmpty());
        QCOMPARE(empty.kind(), AdapterKind::Generic);
        QVERIFY(empty.dnsIpv4().isEmpty());
    }

    list.clear();
    QCOMPARE(list.size(), 0);
    // After clear() even index 0 is outside the list and gives the empty connection.
    QVERIFY(list.at(0).id().isEmpty());
}

QTEST_GUILESS_MAIN(NetworkConnectionTest)
#include "test_networkconnection.moc"
