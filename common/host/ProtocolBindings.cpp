/*
 * Keeps per-adapter switches for network components in one INI file under the host root. Each call
 * opens its own QSettings, so no state is kept between calls. isEnabled reads without checking its
 * inputs, while setEnabled refuses an empty adapter GUID or a badly formed component id before it
 * writes.
 */
#include "host/ProtocolBindings.h"

#include "host/HostEnvironment.h"

#include <QRegularExpression>
#include <QSettings>

namespace host {
namespace {

QString valueKey(const QString& adapterGuid, const QString& componentId)
{
    // Only the component id is lowercased, so "MS_TCPIP6" and "ms_tcpip6" share one value while
    // GUIDs keep their case; the slash puts the value in the GUID's group.
    return adapterGuid + QLatin1Char('/') + componentId.toLower();
}

} // namespace

QString ProtocolBindings::file()
{
    return QString::fromStdString(hostRoot()) + QStringLiteral("/bindings.ini");
}

bool ProtocolBindings::isValidComponentId(const QString& componentId)
{
    static const QRegularExpression componentPattern(QStringLiteral("^[A-Za-z0-9_]+$"));
    return componentPattern.match(componentId).hasMatch();
}

bool ProtocolBindings::isEnabled(const QString& adapterGuid, const QString& componentId)
{
    const QSettings bindings(file(), QSettings::IniFormat);
    return bindings.value(valueKey(adapterGuid, componentId), true).toBool();
}

bool ProtocolBindings::setEnabled(const QString& adapterGuid, const QString& componentId, bool enabled)
{
    if (adapterGuid.isEmpty() || !isValidComponentId(componentId))
        return false;
    QSettings bindings(file(), QSettings::IniFormat);
    bindings.setValue(valueKey(adapterGuid, componentId), enabled);
    // sync() writes at once, so status() reports whether this write reached the file.
    bindings.sync();
    return bindings.status() == QSettings::NoError;
}

} // namespace host
