#pragma once

#include "ClientHome.h"
#include "LabSession.h"
#include "UiDriver.h"
#include "XvfbDisplay.h"

#include <QProcess>

#include <memory>

// The client program as a person runs it against the whole lab (root): the lab
// backend on the lab host, which the tunnel routes; the tests' runner service of
// the application folder, serving the build's client; and the client in the
// lab's client namespace, on a virtual display with a tray host, its UI probe
// open. The display reaches into the namespace through its socket file (the
// namespaces share the file system; Xvfb listens on no TCP port, and its abstract
// socket stays in this namespace). Everything ends with the object: the client
// by its id first, then the display, then the lab.
class LabClient
{
public:
    // The lab backend's demo account, which the lab's VPN servers accept too.
    static const QString UserName;
    static const QString Password;

    LabClient();
    ~LabClient();

    LabClient(const LabClient&) = delete;
    LabClient& operator=(const LabClient&) = delete;

    // Why this machine cannot run it; empty when it can.
    static QString unavailableReason();

    // Sets the lab up and starts the client; false, with errorText(), otherwise.
    bool start();
    QString errorText() const { return m_error; }

    UiDriver& ui() { return *m_ui; }
    QString labValue(const QString& key) const { return m_lab.labValue(key); }
    // The client's log and its output.
    QString logText() const;

    // Logs in with the demo account through the login page; true once the VPN page shows.
    bool logIn();
    // Picks the server of the city among all servers; true once it is the location.
    bool chooseServer(const QString& city);
    // The public address the VPN page shows, as the backend sees it; empty while none shows.
    QString shownAddress();
    // SIGTERM to the client, which disconnects before it quits; true once it has ended.
    bool terminate(int timeoutMs);

private:
    bool startClient();
    bool fail(const QString& text);

    LabSession m_lab;
    std::unique_ptr<XvfbDisplay> m_display;
    ClientHome m_home;
    QProcess m_client;
    std::unique_ptr<UiDriver> m_ui;
    QString m_error;
};
