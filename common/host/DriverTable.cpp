/*
 * Reads and writes drivers.ini, one group per driver keyed by its module name. load turns every
 * group into an EmulatedDriver, filling gaps from defaults, and store writes one group back and
 * syncs. Each call opens the file afresh, so a driver written by store is seen by the next load.
 */
#include "host/DriverTable.h"

#include "host/HostEnvironment.h"

#include <QSettings>

namespace host {

QString DriverTable::file()
{
    return QString::fromStdString(hostRoot()) + QStringLiteral("/drivers.ini");
}

QVector<EmulatedDriver> DriverTable::load()
{
    QSettings table(file(), QSettings::IniFormat);
    QVector<EmulatedDriver> drivers;
    for (const QString& moduleName : table.childGroups()) {
        table.beginGroup(moduleName);
        EmulatedDriver driver;
        driver.moduleName = moduleName;
        // Defaults chain: a missing DisplayName becomes the module name and a missing Description
        // becomes that display name, so an empty group "tap0901" shows "tap0901" for both. Type,
        // start mode, state and status keep the struct defaults.
        driver.displayName = table.value(QStringLiteral("DisplayName"), moduleName).toString();
        driver.description = table.value(QStringLiteral("Description"), driver.displayName).toString();
        driver.path = table.value(QStringLiteral("Path")).toString();
        driver.driverType = table.value(QStringLiteral("Type"), driver.driverType).toString();
        driver.startMode = table.value(QStringLiteral("StartMode"), driver.startMode).toString();
        driver.state = table.value(QStringLiteral("State"), driver.state).toString();
        driver.status = table.value(QStringLiteral("Status"), driver.status).toString();
        table.endGroup();
        drivers.append(driver);
    }
    return drivers;
}

bool DriverTable::store(const EmulatedDriver& driver)
{
    // An empty module name would name no group, so it is refused.
    if (driver.moduleName.isEmpty())
        return false;
    QSettings table(file(), QSettings::IniFormat);
    table.beginGroup(driver.moduleName);
    table.setValue(QStringLiteral("DisplayName"), driver.displayName);
    table.setValue(QStringLiteral("Description"), driver.description);
    table.setValue(QStringLiteral("Path"), driver.path);
    table.setValue(QStringLiteral("Type"), driver.driverType);
    table.setValue(QStringLiteral("StartMode"), driver.startMode);
    table.setValue(QStringLiteral("State"), driver.state);
    table.setValue(QStringLiteral("Status"), driver.status);
    table.endGroup();
    // sync writes the file now so that status reports a failed write as false.
    table.sync();
    return table.status() == QSettings::NoError;
}

} // namespace host
