#pragma once

#include "ClientHome.h"
#include "FakeRunnerService.h"
#include "TestHost.h"
#include "XvfbDisplay.h"

#include <QProcess>

#include <memory>

// The client program as a user starts it, in a world of its own: an emulated
// Windows host, a home folder (settings, logs, session runtime folder), a
// virtual display with or without a tray host, a fake runner service on its own
// port and an application folder whose deployment points the backend at a
// closed loopback port.
class ClientProcess
{
public:
    struct World
    {
        bool trayHost = true;
        bool usableAdapter = true;
        // The lab backend's loopback port; 0 points the client at a closed port.
        int backendPort = 0;
        // With a version, the maintenance tool stand-in lies beside the client
        // as the installer of that version left it.
        QString installedVersion;
        // The designer's theme editor mode (the editor window beside the main window).
        bool themeEditorMode = false;
    };

    explicit ClientProcess(const World& world);
    ~ClientProcess();

    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;

    // Where the test can be set up at all; a reason to skip otherwise.
    QString unavailableReason() const;

    // Starts one more client; the object keeps every process it started.
    QProcess* start(const QStringList& arguments = {});
    // The first client started that still runs; null when none does.
    QProcess* running() const;
    // The process of the last start, running or ended; null before the first.
    QProcess* latest() const { return m_processes.isEmpty() ? nullptr : m_processes.last(); }
    // Sends SIGTERM to that client and waits for its end.
    bool terminate(int timeoutMs = 15000);

    // The local socket of the client's UI probe (UiProbe), which every client
    // started here opens.
    QString probeSocket() const { return m_home.probeSocket(); }
    // The emulated host's record of the maintenance tool's starts.
    QString maintenanceToolRecord() const;
    QString settingsFile() const { return m_home.settingsFile(); }
    QString logText() const { return m_home.logText(); }
    bool waitForLog(const QString& text, int timeoutMs = 15000) const;
    // The folder the client runs from.
    QString applicationFolder() const { return m_home.path() + QStringLiteral("/app"); }
    const XvfbDisplay& display() const { return *m_display; }
    FakeRunnerService& runnerService() { return *m_runner; }

private:
    bool prepareApplicationFolder(const World& world);
    bool installMaintenanceTool(const QString& folder, const QString& version) const;
    QProcessEnvironment environment() const;

    TestHost m_host;
    ClientHome m_home;
    std::unique_ptr<XvfbDisplay> m_display;
    std::unique_ptr<FakeRunnerService> m_runner;
    int m_runnerPort = 0;
    QList<QProcess*> m_processes;
    bool m_prepared = false;
    bool m_themeEditorMode = false;
};
