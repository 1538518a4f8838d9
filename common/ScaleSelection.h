#pragma once

#include <QString>

namespace host {
struct MonitorSize;
}

// Chooses Qt's high-DPI environment for the client before its application
// object exists: the scale factor rounding policy from the monitor's system
// scale, and the scale factor from the scale the user stored.
class ScaleSelection
{
public:
    // Sets QT_SCALE_FACTOR_ROUNDING_POLICY (unless already set),
    // QML_DISABLE_DISK_CACHE and QT_SCALE_FACTOR for a window of referenceHeight.
    static void applyEnvironment(int referenceHeight);

    // Whether fractional scale factors must pass through unrounded for a window
    // of referenceHeight on a monitor with this system scale and physical height.
    static bool passThroughRounding(double systemScalePercent, int physicalScreenHeight, int referenceHeight);

    // max(physical / logical) over width and height, in percent.
    static double systemScalePercent(const host::MonitorSize& monitor);

    // The scale the user chose in percent (100 when none or not a valid one).
    static unsigned int storedScalePercent();

    // The QT_SCALE_FACTOR text of a scale in percent: 100 gives "1", 125 "1.25".
    static QString scaleFactorText(unsigned int scalePercent);
};
