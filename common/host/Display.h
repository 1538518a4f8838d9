#pragma once

#include <QSize>

namespace host {

// The monitor that shows the process's console window: its logical size (the
// monitor rectangle) and its physical size (the device's current display mode).
struct MonitorSize
{
    QSize logical;
    QSize physical;
};

// Here the emulated host describes its monitor in $WINHOST_ROOT/display.ini
// (logical/width, logical/height, physical/width, physical/height); a missing
// value counts as 1920x1080.
MonitorSize consoleMonitorSize();

} // namespace host
