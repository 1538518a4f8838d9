#pragma once

#include "host/HostSeed.h"

#include <QString>
#include <QTemporaryDir>

// A fresh emulated Windows host for one test: its own WINHOST_ROOT, WINDIR and
// PROGRAMDATA in a temporary folder, removed again when the object goes.
// Tests seed adapters, drivers and registry values through it.
class TestHost
{
public:
    TestHost();
    ~TestHost();

    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    bool isValid() const { return m_root.isValid(); }
    QString root() const { return m_root.path(); }
    QString windowsFolder() const;
    QString programDataFolder() const;
    // $PROGRAMDATA/Orvane VPN
    QString sharedDataFolder() const;

    // Links every stand-in of the build into $WINDIR/system32, under its plain
    // name and with ".exe", as Windows has them. Returns false when one fails.
    bool installStandIns() const;

    // Seeding the emulated host; see host::HostSeed, which also has the usual
    // records of the TAP and WireGuard drivers (HostSeed::tapDriver(), ...).
    bool addAdapter(const host::EmulatedAdapter& adapter, const QString& ipv4NameServer = {},
                    const QString& ipv6NameServer = {}, const QString& pnpInstanceId = {}) const;
    bool addDriver(const host::EmulatedDriver& driver) const;
    bool addDriverPackage(const host::DriverPackage& package) const;
    bool addService(const host::ServiceRecord& service) const;
    bool setRegistryValue(const QString& key, const QString& name, const QVariant& value) const;

    // Where the build put the application folder and the Windows stand-ins.
    static QString applicationFolder();
    static QString standInFolder();

private:
    QTemporaryDir m_root;
    QByteArray m_savedPath;
    QByteArray m_savedDataDirs;
};
