#pragma once

#include "DnsManager.h"
#include "DnsSettings.h"
#include "DnsType.h"

#include <QObject>
#include <QString>
#include <QStringList>

class SerialServiceProcess;
class StatusSettings;
class VpnConnectionInfo;

// Decides which DNS servers the adapters use and has the DNS helper (dns.exe,
// run with service rights by the runner service) switch them: to the VPN's while
// connected, back to the user's own afterwards, and to a clean state after a run
// that ended without restoring them. Helper runs never overlap, so each applies
// in the order it was asked for.
class DnsController : public QObject
{
    Q_OBJECT

public:
    static constexpr int HelperRunTimeoutMs = 60000;

    explicit DnsController(StatusSettings* statusSettings, QObject* parent = nullptr);

    // Whether this connection's DNS is switched at all (WireGuard sets its own
    // unless the DNS proxy is wanted).
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    // A helper run is queued or running.
    bool hasPendingJobs() const { return !m_jobs.isEmpty(); }

    // Repairs what an earlier run left: the VPN's or the proxy's servers on the adapters.
    void checkStatus();
    // Remembers the adapters' own servers before the tunnel comes up.
    void loadUserDns();
    void switchToVpn(const VpnConnectionInfo& connectionInfo, DnsType::Value dnsType);
    // Points the adapters at servers instead of the DNS proxy: the user's servers
    // go back first (which also stops the proxy), so the helper records those,
    // not the proxy's, as the user's own.
    void replaceProxyWith(const DnsSettings& servers);
    void switchToUser();
    // Has the helper put a host name on the DNS proxy's allow list; allowFinished tells the result.
    void allowName(const QString& name);
    void clearVpnDns();

    // The tunnel's servers as the server pushed them; empty before that.
    const DnsSettings& vpnDns() const { return m_vpnDns; }
    QStringList userDnsArguments() const { return m_userDnsArguments; }
    // The servers of userDnsArguments, each once.
    QStringList userDnsServers() const;
    // checkStatus found DNS left switched by an earlier run.
    bool hasWrongStatus() const { return m_wrongStatus; }
    static QString helperPath();
    // Some adapter other than a VPN's names the DNS proxy's servers.
    static bool holdsProxyDns(const NetworkConnectionList& adapters);

signals:
    void allowFinished(QString name, bool ok);

public slots:
    void onDnsServerAddressesPushed(DnsSettings m_dnsVpnSettingsIpv4, DnsSettings m_dnsVpnSettingsIpv6);

private:
    void switchToServers(const DnsSettings& servers);
    void startJob(const QString& mode, const QStringList& arguments);
    void onJobFinished(int exitCode);
    void onJobFailed();
    bool adapterHoldsProxyDns() const;
    void logInfo(const QString& text) const;
    void logWarning(const QString& text) const;

    DnsManager m_adapters;
    DnsSettings m_vpnDns;
    QStringList m_userDnsArguments;
    SerialServiceProcess* m_process;
    StatusSettings* m_statusSettings;
    bool m_wrongStatus = false;
    bool m_enabled = true;
    // The modes of the helper runs asked for and not ended yet, oldest first.
    QStringList m_jobs;
    // The names of the "allow" runs among them, oldest first.
    QStringList m_allowNames;
    // A "vpn" run was asked for and no "user" or "reset" run has succeeded since:
    // the adapters may hold the VPN's servers, which are not the user's.
    bool m_vpnDnsMayBeApplied = false;
};
