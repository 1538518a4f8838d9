/*
 * Start-up work done before the user interface exists. It fills the current settings store from
 * the store of the previous application name, but only while the current store is empty. It then
 * sets process environment variables that Qt reads when the application object is created.
 */
#include "SettingsMigration.h"

#include "QuickSettings.h"
#include "ScaleSelection.h"

#include <QDebug>

namespace {

const QString previousApplicationName = QStringLiteral("Keltra");
const QString applicationName = QStringLiteral("Orvane VPN");

void copyPreviousStore()
{
    QSettings target(QSettings::NativeFormat, QSettings::UserScope, QuickSettings::organizationName,
                     applicationName);
    // Any existing key or group stops the copy, so current settings are never overwritten and the
    // copy happens at most once.
    if (!target.allKeys().isEmpty() || !target.childGroups().isEmpty())
        return;
    const QSettings source(QSettings::NativeFormat, QSettings::UserScope, QuickSettings::organizationName,
                           previousApplicationName);
    const QStringList keys = source.allKeys();
    if (keys.isEmpty())
        return;
    for (const QString& key : keys)
        target.setValue(key, source.value(key));
    // The copy is flushed at once so that later reads through other QSettings objects see it.
    target.sync();
    qInfo().noquote() << QStringLiteral("SettingsMigration: Copied %1 settings from '%2'")
                             .arg(keys.size())
                             .arg(previousApplicationName);
}

} // namespace

void SettingsMigration::run()
{
    copyPreviousStore();
    // The stored scale percent becomes QT_SCALE_FACTOR, which takes effect only if it is set
    // before the application object is created.
    qputenv("QT_SCALE_FACTOR",
            ScaleSelection::scaleFactorText(ScaleSelection::storedScalePercent()).toLatin1());
    qputenv("QML_DISABLE_DISK_CACHE", "1");
}
