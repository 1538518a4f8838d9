#pragma once

#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class TestHost;

// One run of the lab for an end-to-end program: the VPN server host of lab/vpn-lab
// (a server and a client network namespace), a private copy of the application
// folder, and the runner service from that copy inside the client namespace. The
// program then runs a copy of itself in the client namespace, where the client's
// engine finds the runner service on its usual port and openvpn beside itself;
// or, with serveClientProgram(), the build's client program runs there.
// Everything is undone when the object goes; the lab script also cleans up on
// its own when this process dies, as its standard input closes.
class LabSession
{
public:
    // The lab account; its name and password need the management dialect's quoting.
    static const QString UserName;
    static const QString Password;
    // The emulated host's default adapter ("Ethernet"), whose DNS servers the client
    // namespace's resolver follows; it starts with the lab's user DNS server.
    static const QString DefaultAdapterId;

    LabSession();
    ~LabSession();

    LabSession(const LabSession&) = delete;
    LabSession& operator=(const LabSession&) = delete;

    // Why the lab cannot run here (not root, a tool missing); empty when it can.
    static QString unavailableReason();
    // True in the copy that runs inside the client namespace.
    static bool isInside();
    // Lab values handed to the copy inside: "server-address", "second-server-address",
    // "dns-address" (the tunnel's DNS), "user-dns-address" (the user's own, outside
    // the tunnel), "custom-dns-address" (one for a custom choice), "tunnel-name", "whoami-name" (each DNS
    // server answers it with its own address), "blocked-name" (blocked by the DNS proxy), "client-address"
    // (the client namespace's own), "lab-host-address" (a host of the server namespace beyond the client's
    // network), "server-namespace" (to look at the server's side), "user", "password".
    static QString value(const QString& key);

    // Before start(): one more account that the lab's VPN servers accept.
    void addAccount(const QString& name, const QString& password);
    // Before start(): the runner service serves the build's client program of
    // that file name (copied into the application folder with its translations)
    // instead of this program; startInside() starts it.
    void serveClientProgram(const QString& fileName);

    bool start();
    QString errorText() const { return m_error; }
    // What the lab script reported outside ("server-namespace", "client-namespace",
    // "server-address", ...).
    QString labValue(const QString& key) const { return m_values.value(key); }

    // Starts lab/wireguard-server in the server namespace with a peer for the
    // lab account at clientAddress; it ends with the session.
    bool startWireGuardServer(const QString& clientAddress);

    // Starts the lab backend (program) in the server namespace, listening on
    // address port 8443, and lets the client namespace find the deployment's
    // backend names there; both end with the session.
    bool startBackend(const QString& program, const QString& address);

    // Runs a copy of this program with the arguments inside the client namespace
    // and returns its exit code (-1 when it could not run); its output goes to
    // this program's output.
    int runInside(const QStringList& arguments, int timeoutMs);
    // Starts the program inside the client namespace with the process's environment.
    void startInside(QProcess& process, const QString& program, const QStringList& arguments = {}) const;

    // The private copy of the application folder.
    QString applicationFolder() const;
    // This process's environment with the lab's resolver switch.
    QProcessEnvironment environment() const;

private:
    bool startLab();
    bool seedDefaultAdapter();
    bool prepareApplicationFolder();
    bool copyClientProgram();
    // This program's copy in the application folder: the client the service serves.
    QString clientPath() const;
    bool startRunnerService();
    void stop();
    bool fail(const QString& text);

    std::unique_ptr<TestHost> m_host;
    QTemporaryDir m_workFolder;
    QProcess m_lab;
    QProcess m_runner;
    QProcess m_wireGuardServer;
    QProcess m_backend;
    QMap<QString, QString> m_values;
    QStringList m_accounts;
    QString m_servedClient;
    QString m_error;
};
