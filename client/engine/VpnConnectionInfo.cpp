/*
 * Holds the facts about the current VPN connection that the user sees. checkConnectionData
 * validates the settings and the server address before connecting and reports the reason through
 * the error signals. While online, a timer refreshes the hh:mm:ss online time counted from
 * m_onlineSince. Byte counts from the client go into the two SpeedInfo objects, whose pointers are
 * emitted again after each update. resetInfo clears the values without announcing them.
 */
#include "VpnConnectionInfo.h"

#include "AddressText.h"
#include "GeneralSettings.h"
#include "NetworkProtocol.h"
#include "WireGuardAccountData.h"

#include <QDebug>

VpnConnectionInfo::VpnConnectionInfo(GeneralSettings* settings, QObject* parent)
    : QObject(parent), m_settings(settings), m_onlineTimer(this), m_downloaded(this), m_uploaded(this)
{
    setObjectName(QStringLiteral("VpnConnectionInfo"));
    qRegisterMetaType<const SpeedInfo*>();
    qRegisterMetaType<VpnConnectionInfo::VpnError>();
    m_onlineTimer.setInterval(OnlineTickMs);
    connect(&m_onlineTimer, &QTimer::timeout, this, &VpnConnectionInfo::onOnlineActivityTimerEvent);
}

bool VpnConnectionInfo::checkConnectionData()
{
    // The earlier error text is cleared and announced first, so a check that passes leaves no old
    // message behind.
    m_errorText.clear();
    emit vpnConnectionErrorTextChanged(m_errorText);

    // This system never runs on Windows, so the WireGuard driver is not looked for.
    if (m_settings->networkProtocol() == NetworkProtocol::WireGuard && !wireGuardAccountData().isComplete()) {
        emit vpnConnectionErrorChanged(WireGuardAccountIncomplete);
        emit vpnConnectionErrorTextChanged(QStringLiteral("Auth data is empty"));
        return false;
    }
    if (m_settings->userName().isEmpty() || m_settings->password().isEmpty())
        return fail(CredentialsEmpty, tr("Username or password is empty!"));
    if (m_selectedServerIp.isEmpty())
        return fail(ServerIpEmpty, tr("VPN server IP is empty!"));
    // The address reaches the tunnel program and the kill switch tool's block.
    if (!isIPv4Address(m_selectedServerIp))
        return fail(ServerIpEmpty, tr("VPN server IP is not valid!"));
    return true;
}

bool VpnConnectionInfo::fail(VpnError error, const QString& text)
{
    m_errorText = text;
    qWarning().noquote() << objectName() + QStringLiteral(": ") + m_errorText;
    emit vpnConnectionErrorChanged(error);
    emit vpnConnectionErrorTextChanged(m_errorText);
    return false;
}

void VpnConnectionInfo::setOnline(bool on)
{
    // The start time is reset both when going online and when going offline, so the last tick on
    // going offline shows "00:00:00".
    m_onlineSince = m_now();
    if (on)
        m_onlineTimer.start();
    else
        m_onlineTimer.stop();
    onOnlineActivityTimerEvent();
}

void VpnConnectionInfo::resetInfo()
{
    m_internalIp.clear();
    // Signals are blocked, so resetting to zero announces nothing; the next byte count or
    // emitTrafficSignals informs the interface.
    m_downloaded.blockSignals(true);
    m_uploaded.blockSignals(true);
    m_downloaded.setValue(0);
    m_uploaded.setValue(0);
    m_downloaded.blockSignals(false);
    m_uploaded.blockSignals(false);
    // The text is set without emitting vpnOnlineTimeChanged.
    m_onlineTime = onlineTimeText(0);
}

void VpnConnectionInfo::emitTrafficSignals()
{
    emit downloadedChanged(&m_downloaded);
    emit uploadedChanged(&m_uploaded);
}

void VpnConnectionInfo::setErrorText(const QString& text)
{
    m_errorText = text;
    emit vpnConnectionErrorTextChanged(m_errorText);
}

QString VpnConnectionInfo::onlineTimeText(qint64 seconds)
{
    const QLatin1Char zero('0');
    // Hours do not wrap at 24: 90061 seconds gives "25:01:01".
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, zero)
        .arg(seconds / 60 % 60, 2, 10, zero)
        .arg(seconds % 60, 2, 10, zero);
}

QString VpnConnectionInfo::bestStringForCountry(QString contryCode) const
{
    if (contryCode.isEmpty())
        return QString();
    return tr("Best in") + QLatin1Char(' ') + contryCode.toUpper();
}

void VpnConnectionInfo::onAssignedInternalIp(QString ip)
{
    // A repeated address is ignored, so the change signal fires only for a new one.
    if (ip == m_internalIp)
        return;
    m_internalIp = ip;
    emit vpnServerInternalIpChanged(m_internalIp);
}

void VpnConnectionInfo::onByteCountChanged(qulonglong received, qulonglong sent)
{
    // Each SpeedInfo emits its own three signals before the pointers are announced.
    m_downloaded.setValue(received);
    m_uploaded.setValue(sent);
    emitTrafficSignals();
}

void VpnConnectionInfo::onOnlineActivityTimerEvent()
{
    // qMax holds the time at zero when the clock reads earlier than the start time.
    m_onlineTime = onlineTimeText(qMax<qint64>(0, m_onlineSince.secsTo(m_now())));
    emit vpnOnlineTimeChanged(m_onlineTime);
}
