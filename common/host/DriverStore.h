#pragma once

#include <QString>
#include <QVector>

namespace host {

// A driver package in the driver store, as "pnputil -e" lists it.
struct DriverPackage
{
    // For example "oem5.inf".
    QString publishedName;
    // For example "WireGuard LLC" or "TAP-Windows Provider V9".
    QString provider;
    QString className = QStringLiteral("Network adapters");
    // As "MM/dd/yyyy".
    QString date;
    QString version;
    QString signer = QStringLiteral("Microsoft Windows Hardware Compatibility Publisher");
};

// The emulated host's driver store, $WINHOST_ROOT/driverstore.ini: one group per
// package, named after its published name (see winhost/README.md).
class DriverStore
{
public:
    static QString file();
    // Every package, in published name order.
    static QVector<DriverPackage> load();
    // Adds the package, or replaces the one with the same published name.
    static bool store(const DriverPackage& package);
};

} // namespace host
