#pragma once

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

    // Where the build put the application folder and the Windows stand-ins.
    static QString applicationFolder();
    static QString standInFolder();

private:
    QTemporaryDir m_root;
    QByteArray m_savedPath;
    QByteArray m_savedDataDirs;
};
