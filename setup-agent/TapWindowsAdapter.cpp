/*
 * Installs and repairs the TAP adapter by running the bundled device console and reading its text
 * output. installDriver first removes devices whose driver or state is broken, installs from the
 * INF in the driver folder only when no device with the hardware id is left, and then checks
 * again. Each decision rests on fixed phrases in the tool's output.
 */
#include "TapWindowsAdapter.h"

#include "ApplicationPaths.h"
#include "ToolRunner.h"
#include "Utils.h"

#include <QCoreApplication>
#include <QDebug>

namespace WindowsUtils {
namespace {

const QString noMatchingDevices = QStringLiteral("No matching devices");

bool containsAny(const QString& text, const QStringList& fragments)
{
    for (const QString& fragment : fragments) {
        if (text.contains(fragment))
            return true;
    }
    return false;
}

} // namespace

TapWindowsAdapter::TapWindowsAdapter(QObject* parent)
    : QObject(parent),
      m_driverFolder(QCoreApplication::applicationDirPath() +
                     QStringLiteral("/openvpn/%1/driver").arg(ApplicationPaths::processorFolder())),
      m_toolPath(m_driverFolder + QStringLiteral("/tapinstall.exe"))
{
    setObjectName(QStringLiteral("TapWindowsAdapter"));
}

bool TapWindowsAdapter::installDriver()
{
    removeBrokenDevices();
    bool installed = !listDevices().isEmpty();
    if (!installed) {
        log(QStringLiteral("Start 'TAP-Windows Adapter V9' installation"));
        runTapTool(
            {QStringLiteral("install"), m_driverFolder + QStringLiteral("/OemVista.inf"), m_hardwareId});
        // The cleanup runs again, so a device the install left broken counts as missing.
        removeBrokenDevices();
        installed = !listDevices().isEmpty();
    }
    log(QStringLiteral("Driver status: ") + Utils::boolText(installed));
    return installed;
}

// The device console lists one device per line as "instance id : description",
// then a count line.
QStringList TapWindowsAdapter::listDevices() const
{
    const QString output = runTapTool({QStringLiteral("find"), m_hardwareId});
    if (output.contains(QLatin1String("No matched devices found.")))
        return {};
    QStringList lines;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines.append(line);
    }
    if (!lines.isEmpty())
        lines.removeLast();
    QStringList devices;
    for (const QString& line : lines) {
        const QStringList parts = line.split(QLatin1Char(':'));
        // Only a line with exactly one colon names a device, so "ROOT\NET\0000 : TAP-Windows
        // Adapter V9" yields "ROOT\NET\0000".
        if (parts.size() == 2)
            devices.append(parts.first().simplified());
    }
    return devices;
}

void TapWindowsAdapter::removeBrokenDevices() const
{
    for (const QString& device : listDevices()) {
        if (!checkDevice(device))
            removeDevice(device);
    }
}

bool TapWindowsAdapter::checkDevice(const QString& instanceId) const
{
    // The "@" prefix has the tool take the argument as an instance id.
    const QString device = QLatin1Char('@') + instanceId;
    // A missing driver node or driver file fails at once, a running device passes, and only a
    // disabled device is enabled and then checked again.
    if (containsAny(runTapTool({QStringLiteral("drivernodes"), device}),
                    {QStringLiteral("No driver nodes found"), noMatchingDevices}))
        return false;
    if (containsAny(runTapTool({QStringLiteral("driverfiles"), device}),
                    {QStringLiteral("No driver information"), noMatchingDevices}))
        return false;
    const QString status = runTapTool({QStringLiteral("status"), device});
    if (status.contains(noMatchingDevices))
        return false;
    if (status.contains(QLatin1String("is running")))
        return true;
    if (!status.contains(QLatin1String("is disabled")))
        return false;
    const QString enabled = runTapTool({QStringLiteral("enable"), device});
    // Enabling counts only when the tool confirms it and still finds the device; the next status
    // must then say running.
    if (!enabled.contains(QLatin1String("are enabled")) || enabled.contains(noMatchingDevices))
        return false;
    return runTapTool({QStringLiteral("status"), device}).contains(QLatin1String("is running"));
}

bool TapWindowsAdapter::removeDevice(const QString& instanceId) const
{
    return runTapTool({QStringLiteral("remove"), QLatin1Char('@') + instanceId})
        .contains(QLatin1String("were removed"));
}

QString TapWindowsAdapter::runTapTool(const QStringList& arguments) const
{
    QStringList output;
    ToolRunner::runTool(m_toolPath, arguments, &output);
    // ToolRunner returns the lines trimmed and without blanks; joining them lets each phrase check
    // search one text.
    return output.join(QLatin1Char('\n'));
}

void TapWindowsAdapter::log(const QString& text) const
{
    qInfo().noquote() << objectName() + QStringLiteral(": ") + text;
}

} // namespace WindowsUtils
