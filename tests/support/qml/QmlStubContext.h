#pragma once

#include <QString>

class QQmlEngine;

// Publishes the stand-in context objects of tests/qml/stubs under the names the
// client gives its real objects ("vpnCore", "settings", "nStyle", ...), so the
// pages can be loaded and driven without the engine behind them.
class QmlStubContext
{
public:
    static bool install(QQmlEngine* engine, const QString& stubFolder);
};
