#pragma once

#include <QString>
#include <QStringList>

// Whether a VPN protocol's driver is installed, found in the driver listing.
class ProtocolSupport
{
public:
    virtual ~ProtocolSupport() = default;

    // Supported when some line names the driver and one of its words ends with
    // the driver's file name.
    virtual void detect(const QStringList& lines);

    bool isSupported() const { return m_supported; }
    bool detectRan() const { return m_detectRan; }
    const QString& driverFile() const { return m_driverFile; }
    const QString& driverName() const { return m_driverName; }

protected:
    ProtocolSupport(const QString& driverFile, const QString& driverName);

private:
    QString m_driverFile;
    QString m_driverName;
    bool m_detectRan = false;
    bool m_supported = false;
};

// The TAP-Windows driver that OpenVPN uses.
class OpenVpnProtocolSupport : public ProtocolSupport
{
public:
    OpenVpnProtocolSupport();
};

class WireGuardProtocolSupport : public ProtocolSupport
{
public:
    WireGuardProtocolSupport();
};
