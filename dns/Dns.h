#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class DnsManager;
class NetworkConnectionList;
class QSettings;

// One job of the DNS helper, taken from its command line: switch every adapter
// to the VPN's DNS servers ("vpn"), back to the user's ("user"), or back to the
// servers recorded in the DNS data file ("reset").
class Dns : public QObject
{
    Q_OBJECT

public:
    enum class Mode { None = 0, Reset = 1, Vpn = 2, User = 3 };

    // arguments: the mode word, then the adapter arguments "id@servers".
    explicit Dns(const QStringList& arguments, QObject* parent = nullptr);

    bool isValid() const;
    // Runs the job; false when it stopped early.
    bool run();

protected:
    struct Servers
    {
        QStringList ipv4;
        QStringList ipv6;
    };

    // UserDns/Args of the data file, split into adapter arguments.
    QStringList recordedArguments(const QSettings& data) const;
    Servers parseArguments(NetworkConnectionList& requested) const;

private:
    void takeArgumentsFromDataFile();
    bool switchToVpn(DnsManager& manager, QSettings& data, const Servers& vpnServers);
    void switchToUser(DnsManager& manager, QSettings& data, const NetworkConnectionList& requested);
    void recordUserDns(const DnsManager& manager, QSettings& data);
    void clearProxyEntries(DnsManager& manager);
    static bool startsDnsProxy(const QStringList& ipv4Servers);
    static QString modeName(Mode mode);
    void log(const QString& text) const;

    const QString m_vpnGroup = QStringLiteral("VpnDns");
    const QString m_userGroup = QStringLiteral("UserDns");
    const QString m_listSeparator = QStringLiteral(";");
    Mode m_mode = Mode::None;
    QStringList m_arguments;
    bool m_noDataFile = false;
};
