/*
 * Keeps the client's autostart value under the Run key through host::openRegistryKey. setEnabled()
 * writes, syncs and releases the key, then reads the value back through isEnabled() and logs
 * whether it matches the request.
 */
#include "AutoStart.h"

#include "host/Registry.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace {

const QString runKey = QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");

QString valueName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).baseName();
}

QString quotedProgramPath()
{
    return QLatin1Char('"') + QDir::toNativeSeparators(QCoreApplication::applicationFilePath()) +
           QLatin1Char('"');
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

bool AutoStart::isEnabled()
{
    const auto key = host::openRegistryKey(runKey);
    // A value naming another copy of the program, or written without quotes, counts as disabled.
    return key->value(valueName()).toString() == quotedProgramPath();
}

bool AutoStart::setEnabled(bool enable)
{
    {
        const auto key = host::openRegistryKey(runKey);
        if (enable)
            key->setValue(valueName(), quotedProgramPath());
        else
            key->remove(valueName());
        key->sync();
    }
    const bool enabled = isEnabled();
    // The status logs true when the value read back matches the requested state.
    qInfo().noquote() << QStringLiteral("AutoStart: AutoStart: Set enabled: '%1', status '%2'")
                             .arg(boolText(enable), boolText(enabled == enable));
    return enabled;
}
