#pragma once

#include <QSettings>
#include <QString>
#include <memory>

namespace host {

// Opens a registry key by its Windows path, for example
// "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Class\\{...}".
// Used exactly like QSettings(path, QSettings::NativeFormat) on Windows:
// childGroups() lists the sub keys, childKeys() the value names, value() reads
// a value and setValue() writes one. Each hive is one INI file below
// $WINHOST_ROOT/registry; the key path becomes nested groups.
std::unique_ptr<QSettings> openRegistryKey(const QString& windowsKeyPath);

// The INI file that holds a hive ("HKEY_LOCAL_MACHINE", "HKLM", ...).
QString registryHiveFile(const QString& hive);

} // namespace host
