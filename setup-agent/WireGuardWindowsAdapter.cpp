/*
 * Puts the WireGuard driver package into the Windows driver store. installDriver first asks
 * whether the store already holds a package of m_provider, and only otherwise runs pnputil on the
 * bundled .inf. It judges pnputil's success by its output text, and every message goes to the
 * debug log prefixed with the object name.
 */
#include "WireGuardWindowsAdapter.h"

#include "ApplicationPaths.h"
#include "Utils.h"
#include "WindowsSystemUtils.h"

#include <QCoreApplication>
#include <QDebug>

namespace WindowsUtils {

WireGuardWindowsAdapter::WireGuardWindowsAdapter(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("WireGuardWindowsAdapter"));
}

QString WireGuardWindowsAdapter::infPath() const
{
    // The .inf lies in a per-processor folder below the executable's folder: <app
    // dir>/wireguard/<processorFolder>/driver/wireguard.inf.
    return QCoreApplication::applicationDirPath() +
           QStringLiteral("/wireguard/%1/driver/wireguard.inf").arg(ApplicationPaths::processorFolder());
}

bool WireGuardWindowsAdapter::installDriver()
{
    // Short-circuit: pnputil runs only when the store check fails.
    const bool installed = WindowsSystemUtils::driverInStore(m_provider) || addPackage();
    log(QStringLiteral("Driver status: ") + Utils::boolText(installed));
    return installed;
}

bool WireGuardWindowsAdapter::addPackage() const
{
    const QString pnputil = WindowsSystemUtils::findSystemExecutable(QStringLiteral("pnputil"));
    if (pnputil.isEmpty())
        return false;
    // Quoted: the application folder usually lies below "Program Files".
    const QStringList lines = Utils::executeCommandLines(
        QStringLiteral("%1 -i -a %2").arg(Utils::quoted(pnputil), Utils::quoted(infPath())));
    // Success is recognised only by this exact English sentence in pnputil's output; any other
    // output counts as failure.
    for (const QString& line : lines) {
        if (line.contains(QLatin1String("Successfully installed the driver."))) {
            log(line);
            return true;
        }
    }
    return false;
}

void WireGuardWindowsAdapter::log(const QString& text) const
{
    qInfo().noquote() << objectName() + QStringLiteral(": ") + text;
}

} // namespace WindowsUtils
