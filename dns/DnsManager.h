#pragma once

#include "ChildProcess.h"
#include "DnsSettings.h"
#include "NetworkConnectionList.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

// The machine's network adapters with their static DNS servers: finds them,
// writes new server lists to them with netsh, checks the result in the registry
// and flushes the DNS resolver cache.
class DnsManager : public QObject
{
    Q_OBJECT

public:
    enum class Family { Ipv4, Ipv6 };

    explicit DnsManager(QObject* parent = nullptr);
    // Waits for a flush process still running, so that its end is logged.
    ~DnsManager() override;

    // Rebuilds the adapter list from wmic and the TCP/IP interface keys, and logs it.
    void load();
    const NetworkConnectionList& adapters() const { return m_adapters; }

    // "id@servers" of every listed adapter, in list order.
    QStringList userArguments() const;
    static QString userArgument(const NetworkConnection& adapter);

    // Replaces the servers of the listed adapter at index.
    void setAdapterServers(int index, const DnsSettings& ipv4, const DnsSettings& ipv6);
    // Each listed adapter takes the servers of the first requested adapter with its id.
    void takeRequested(const NetworkConnectionList& requested);

    // Writes the VPN's servers to every adapter, VPN adapters included, then flushes.
    void applyVpn(const DnsSettings& ipv4, const DnsSettings& ipv6);
    // Writes every non-VPN adapter's own servers back to it, then flushes.
    void applyUser();

    // Writes one family's servers of one adapter; true when the registry shows them afterwards.
    bool setServers(const QString& id, const QString& name, const QString& servers, Family family);
    void flush();

private slots:
    void onProcessFinished(bool success);

private:
    QSet<QString> presentAdapterIds() const;
    void readInterfaces(const QString& interfacesKey, const QSet<QString>& presentIds, Family family,
                        NetworkConnectionList& list) const;
    QString connectionName(const QString& id) const;
    QString nameServer(const QString& id, Family family) const;
    void runNetsh(const QStringList& arguments);
    void logAdapters() const;
    void log(const QString& text) const;

    ChildProcess m_flushProcess;
    // 1 after applying the VPN's servers, 0 after applying the user's.
    int m_mode = 0;
    NetworkConnectionList m_adapters;
    const QString m_ipv4InterfacesKey = QStringLiteral(
        "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces");
    const QString m_ipv6InterfacesKey = QStringLiteral(
        "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip6\\Parameters\\Interfaces");
    const QString m_nameServerValue = QStringLiteral("NameServer");
};
