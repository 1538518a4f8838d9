/*
 * Maps Windows registry paths onto INI files. The first path element picks a hive file in the host
 * root's registry folder, and the remaining elements become a QSettings group, so callers use the
 * returned settings like a native key.
 */
#include "host/Registry.h"

#include "host/HostEnvironment.h"

#include <QDir>
#include <QStringList>

namespace host {
namespace {

QString canonicalHiveName(const QString& hive)
{
    // Short names match in any case and are expanded, so "hklm" and "HKEY_LOCAL_MACHINE" share one
    // file; other names are only uppercased.
    const QString upper = hive.toUpper();
    if (upper == QLatin1String("HKLM"))
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    if (upper == QLatin1String("HKCU"))
        return QStringLiteral("HKEY_CURRENT_USER");
    if (upper == QLatin1String("HKCR"))
        return QStringLiteral("HKEY_CLASSES_ROOT");
    if (upper == QLatin1String("HKU"))
        return QStringLiteral("HKEY_USERS");
    return upper;
}

} // namespace

QString registryHiveFile(const QString& hive)
{
    const QString folder = QString::fromStdString(hostRoot()) + QStringLiteral("/registry");
    // The folder is made before the path is returned, so a QSettings writing there finds it.
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + canonicalHiveName(hive) + QStringLiteral(".ini");
}

std::unique_ptr<QSettings> openRegistryKey(const QString& windowsKeyPath)
{
    QString normalized = windowsKeyPath;
    // Both separators are accepted, and empty parts from doubled or trailing separators drop out,
    // so "HKLM\A\" opens group A of HKEY_LOCAL_MACHINE; an empty path opens that hive's top level.
    normalized.replace(QLatin1Char('/'), QLatin1Char('\\'));
    QStringList parts = normalized.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    const QString hive = parts.isEmpty() ? QStringLiteral("HKEY_LOCAL_MACHINE") : parts.takeFirst();

    auto settings = std::make_unique<QSettings>(registryHiveFile(hive), QSettings::IniFormat);
    if (!parts.isEmpty())
        settings->beginGroup(parts.join(QLatin1Char('/')));
    return settings;
}

} // namespace host
