#pragma once

#include "QuickSettings.h"

// Whether the kill switch and the VPN's DNS are in force. Written on every
// change, so that a client started after a crash knows what to undo.
class StatusSettings : public QuickSettings
{
    Q_OBJECT

public:
    explicit StatusSettings(QObject* parent = nullptr);

    // "<product name>-status".
    static QString applicationName();

    bool killswitchActivated() const { return m_killswitchActivated; }
    bool dnsActivated() const { return m_dnsActivated; }
    void setKillswitchActivated(bool value);
    void setDnsActivated(bool value);

private:
    void change(bool& member, bool value);

    bool m_killswitchActivated = false;
    bool m_dnsActivated = false;
};
