/*
 * Reads the console monitor's logical and physical sizes from display.ini under the host root,
 * with each width and height falling back on its own to 1920 or 1080, so a file holding only
 * logical/width=2560 gives a logical size of 2560x1080.
 */
#include "host/Display.h"

#include "host/HostEnvironment.h"

#include <QSettings>

namespace host {
namespace {

QSize readSize(const QSettings& display, const QString& group)
{
    const QSize fallback(1920, 1080);
    return QSize(display.value(group + QStringLiteral("/width"), fallback.width()).toInt(),
                 display.value(group + QStringLiteral("/height"), fallback.height()).toInt());
}

} // namespace

MonitorSize consoleMonitorSize()
{
    const QSettings display(QString::fromStdString(hostRoot()) + QStringLiteral("/display.ini"),
                            QSettings::IniFormat);
    return MonitorSize{readSize(display, QStringLiteral("logical")),
                       readSize(display, QStringLiteral("physical"))};
}

} // namespace host
