#include "ScaleSelection.h"

#include "Brand.h"
#include "host/Display.h"

#include <QDebug>
#include <QSettings>

#include <algorithm>
#include <array>

namespace {

// The scales Windows offers, in percent.
constexpr std::array<int, 16> scaleSteps = {100, 120, 125, 140, 150, 160, 175, 180,
                                            200, 225, 250, 300, 350, 400, 450, 500};
constexpr int maxStepsWalked = 5;
// From this step on, Qt gets the scale factor unrounded.
constexpr int firstPassThroughStep = 200;
constexpr unsigned int defaultScalePercent = 100;

// The step nearest to the system scale: the first whose midpoint to the next
// step lies above it; 0 when the scale is beyond every midpoint.
int nearestStepIndex(double systemScalePercent)
{
    for (size_t i = 0; i + 1 < scaleSteps.size(); ++i) {
        const int midpoint = scaleSteps[i] + (scaleSteps[i + 1] - scaleSteps[i]) / 2;
        if (midpoint > systemScalePercent)
            return static_cast<int>(i);
    }
    return 0;
}

void setIfEmpty(const char* name, const QByteArray& value)
{
    if (qEnvironmentVariableIsEmpty(name))
        qputenv(name, value);
}

} // namespace

void ScaleSelection::applyEnvironment(int referenceHeight)
{
    bool passThrough = false;
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR")) {
        const host::MonitorSize monitor = host::consoleMonitorSize();
        passThrough =
            passThroughRounding(systemScalePercent(monitor), monitor.physical.height(), referenceHeight);
    }
    setIfEmpty("QT_SCALE_FACTOR_ROUNDING_POLICY", passThrough ? "PassThrough" : "Floor");
    qputenv("QML_DISABLE_DISK_CACHE", "1");
    qputenv("QT_SCALE_FACTOR", scaleFactorText(storedScalePercent()).toLatin1());
}

// Walks down from the step nearest to the system scale while the window would
// still not fit 80 % of the screen at that step's factor.
bool ScaleSelection::passThroughRounding(double systemScalePercent, int physicalScreenHeight,
                                         int referenceHeight)
{
    bool passThrough = false;
    double factor = 1.0;
    int index = nearestStepIndex(systemScalePercent);
    for (int walked = 0; walked < maxStepsWalked; ++walked) {
        const int step = scaleSteps[index];
        if (step >= firstPassThroughStep) {
            passThrough = true;
        } else {
            passThrough = false;
            factor = step / 100.0;
            if (step <= 100)
                break;
        }
        if (!(referenceHeight * factor > 0.8 * physicalScreenHeight) || index == 0)
            break;
        --index;
    }
    return passThrough;
}

double ScaleSelection::systemScalePercent(const host::MonitorSize& monitor)
{
    if (monitor.logical.isEmpty())
        return 100.0;
    const double horizontal = double(monitor.physical.width()) / monitor.logical.width();
    const double vertical = double(monitor.physical.height()) / monitor.logical.height();
    return std::max(horizontal, vertical) * 100.0;
}

unsigned int ScaleSelection::storedScalePercent()
{
    // Read before the application object exists, so the store is named here.
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, Brand::organizationName(),
                       Brand::productName());
    settings.beginGroup(QStringLiteral("Settings"));
    const QString stored =
        settings.value(QStringLiteral("scale"), QString::number(defaultScalePercent)).toString();
    bool ok = false;
    const unsigned int percent = stored.toUInt(&ok);
    if (!ok || percent == 0) {
        qWarning().noquote() << QStringLiteral("ScaleSelection: Invalid stored scale '%1', using %2")
                                    .arg(stored)
                                    .arg(defaultScalePercent);
        return defaultScalePercent;
    }
    return percent;
}

QString ScaleSelection::scaleFactorText(unsigned int scalePercent)
{
    return QString::number(scalePercent / 100.0, 'g', 6);
}
