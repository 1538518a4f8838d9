#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace WindowsUtils {

// The TAP-Windows adapter that openvpn needs, installed and repaired through
// the device console "tapinstall.exe" shipped beside the driver.
class TapWindowsAdapter : public QObject
{
    Q_OBJECT

public:
    explicit TapWindowsAdapter(QObject* parent = nullptr);

    // Leaves a working adapter alone, enables a disabled one, removes broken
    // ones and installs a new adapter when none is left. Returns, and logs,
    // whether a working adapter exists afterwards.
    bool installDriver();

private:
    // The instance ids of the devices with the TAP hardware id.
    QStringList listDevices() const;
    void removeBrokenDevices() const;
    // Whether the device has its driver and runs; a disabled device is enabled.
    bool checkDevice(const QString& instanceId) const;
    bool removeDevice(const QString& instanceId) const;
    QString runTapTool(const QStringList& arguments) const;
    void log(const QString& text) const;

    const QString m_hardwareId = QStringLiteral("tap0901");
    QString m_driverFolder;
    QString m_toolPath;
};

} // namespace WindowsUtils
