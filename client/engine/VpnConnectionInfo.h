#pragma once

#include "SpeedInfo.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class GeneralSettings;

// What the user interface shows about the current connection: the chosen server,
// the tunnel address, the time online, the traffic totals and the last error.
// It also checks, before every attempt, that there is something to connect with.
class VpnConnectionInfo : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString vpnConnectionErrorText READ errorText NOTIFY vpnConnectionErrorTextChanged)
    Q_PROPERTY(QString vpnOnlineTime READ onlineTime NOTIFY vpnOnlineTimeChanged)
    Q_PROPERTY(QString vpnServerInternalIp READ internalIp NOTIFY vpnServerInternalIpChanged)
    // Non-const: the pages cannot read a pointer to a const object.
    Q_PROPERTY(SpeedInfo* downloaded READ downloaded NOTIFY downloadedChanged)
    Q_PROPERTY(SpeedInfo* uploaded READ uploaded NOTIFY uploadedChanged)

public:
    enum VpnError {
        ServerIpEmpty = 0,
        CredentialsEmpty = 1,
        WireGuardDriverMissing = 2,
        WireGuardAccountIncomplete = 3,
    };
    Q_ENUM(VpnError)

    static constexpr int OnlineTickMs = 100;

    explicit VpnConnectionInfo(GeneralSettings* settings, QObject* parent = nullptr);

    // True when the settings and the chosen server allow an attempt; otherwise
    // the error signals say what is missing.
    bool checkConnectionData();

    void setOnline(bool on);
    // Clears the tunnel address, the traffic and the online time, silently.
    void resetInfo();
    void emitTrafficSignals();
    void setErrorText(const QString& text);

    QString errorText() const { return m_errorText; }
    QString onlineTime() const { return m_onlineTime; }
    QString internalIp() const { return m_internalIp; }
    QString selectedServerIp() const { return m_selectedServerIp; }
    void setSelectedServerIp(const QString& ip) { m_selectedServerIp = ip; }
    const SpeedInfo* downloaded() const { return &m_downloaded; }
    const SpeedInfo* uploaded() const { return &m_uploaded; }
    SpeedInfo* downloaded() { return &m_downloaded; }
    SpeedInfo* uploaded() { return &m_uploaded; }

    // "hh:mm:ss" of a duration; the hours may pass 24.
    static QString onlineTimeText(qint64 seconds);
    // Tests only: where the online time reads the current time.
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

    Q_INVOKABLE QString bestStringForCountry(QString contryCode) const;

signals:
    void downloadedChanged(const SpeedInfo* downloaded);
    void uploadedChanged(const SpeedInfo* uploaded);
    void vpnOnlineTimeChanged(QString time);
    void vpnServerInternalIpChanged(QString ip);
    void vpnConnectionErrorChanged(VpnConnectionInfo::VpnError error);
    void vpnConnectionErrorTextChanged(QString text);

public slots:
    void onAssignedInternalIp(QString ip);
    void onByteCountChanged(qulonglong received, qulonglong sent);
    void onOnlineActivityTimerEvent();

private:
    bool fail(VpnError error, const QString& text);

    GeneralSettings* m_settings;
    QDateTime m_onlineSince;
    QString m_onlineTime = QStringLiteral("00:00:00");
    QString m_internalIp;
    QString m_selectedServerIp;
    QTimer m_onlineTimer;
    QString m_errorText;
    SpeedInfo m_downloaded;
    SpeedInfo m_uploaded;
    std::function<QDateTime()> m_now = &QDateTime::currentDateTime;
};
