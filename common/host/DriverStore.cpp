/*
 * Reads and writes driverstore.ini, one group per package keyed by its published name. Each call
 * opens the file afresh, so a package written by store is seen by the next load.
 */
#include "host/DriverStore.h"

#include "host/HostEnvironment.h"

#include <QSettings>

namespace host {

QString DriverStore::file()
{
    return QString::fromStdString(hostRoot()) + QStringLiteral("/driverstore.ini");
}

QVector<DriverPackage> DriverStore::load()
{
    QSettings table(file(), QSettings::IniFormat);
    QVector<DriverPackage> packages;
    for (const QString& publishedName : table.childGroups()) {
        table.beginGroup(publishedName);
        DriverPackage package;
        package.publishedName = publishedName;
        package.provider = table.value(QStringLiteral("Provider")).toString();
        package.className = table.value(QStringLiteral("Class"), package.className).toString();
        package.date = table.value(QStringLiteral("Date")).toString();
        package.version = table.value(QStringLiteral("Version")).toString();
        package.signer = table.value(QStringLiteral("Signer"), package.signer).toString();
        table.endGroup();
        packages.append(package);
    }
    return packages;
}

bool DriverStore::store(const DriverPackage& package)
{
    // An empty published name would name no group, so it is refused.
    if (package.publishedName.isEmpty())
        return false;
    QSettings table(file(), QSettings::IniFormat);
    table.beginGroup(package.publishedName);
    table.setValue(QStringLiteral("Provider"), package.provider);
    table.setValue(QStringLiteral("Class"), package.className);
    table.setValue(QStringLiteral("Date"), package.date);
    table.setValue(QStringLiteral("Version"), package.version);
    table.setValue(QStringLiteral("Signer"), package.signer);
    table.endGroup();
    // sync writes the file now so that status reports a failed write as false.
    table.sync();
    return table.status() == QSettings::NoError;
}

} // namespace host
