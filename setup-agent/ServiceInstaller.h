#pragma once

#include <QString>
#include <QStringList>

// Installs and removes the runner service through the system's "sc" tool, and
// removes the data the system leaves on the machine. Logs as "Service management".
class ServiceInstaller
{
public:
    void install() const;
    // Stops and deletes the service, then removes the shared data folder.
    void uninstall() const;
    // Removes the client's own per-user data folder (its logs).
    void removeClientFolder() const;

private:
    static QString serviceName();
    // The runner service's command line: its program path, quoted.
    static QString binaryPath();
    void runSc(const QStringList& arguments) const;
    // Up to 5 attempts, 1 s apart; true once the folder is gone.
    static bool removeFolder(const QString& path);
    static void log(const QString& text);
};
