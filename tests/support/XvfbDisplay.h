#pragma once

#include <QProcess>
#include <QString>

#include <memory>

class ScopedProcess;

// A virtual X display of its own for a test (Xvfb on the first free display
// number), optionally with a notification area host (trayer). Both end when
// the object goes. Tests skip themselves when Xvfb is not installed.
class XvfbDisplay
{
public:
    explicit XvfbDisplay(bool withTrayHost);
    ~XvfbDisplay();

    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    static bool isInstalled();
    static bool trayHostInstalled();

    bool isRunning() const;
    // ":<number>", for DISPLAY.
    QString name() const { return m_name; }
    // The system environment with DISPLAY set to this display and Qt on xcb.
    QProcessEnvironment environment() const;
    // The output of "xwininfo -root -tree" on this display.
    QString windowTree() const;
    // Whether the tray host holds an icon window of a program (its window class,
    // for Qt programs the executable's file name).
    bool trayHolds(const QString& windowClass) const;
    // Waits until the notification area host owns its selection.
    bool waitForTrayHost(int timeoutMs = 20000) const;

private:
    bool startServer();
    bool startTrayHost();

    QString m_name;
    std::unique_ptr<ScopedProcess> m_server;
    std::unique_ptr<ScopedProcess> m_trayHost;
};
