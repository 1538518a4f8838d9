#pragma once

#include <QString>
#include <QVector>

namespace host {

// A loaded or installed driver, as "driverquery" lists it.
struct EmulatedDriver
{
    // For example "tap0901" or "WireGuard".
    QString moduleName;
    QString displayName;
    QString description;
    // For example "C:\Windows\system32\drivers\tap0901.sys".
    QString path;
    QString driverType = QStringLiteral("Kernel");
    QString startMode = QStringLiteral("Manual");
    QString state = QStringLiteral("Running");
    QString status = QStringLiteral("OK");
};

// The emulated host's driver list, $WINHOST_ROOT/drivers.ini: one group per
// driver, named after its module name (see winhost/README.md).
class DriverTable
{
public:
    static QString file();
    // Every driver, in module name order.
    static QVector<EmulatedDriver> load();
    // Adds the driver, or replaces the one with the same module name.
    static bool store(const EmulatedDriver& driver);
};

} // namespace host
