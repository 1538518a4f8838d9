#pragma once

#include <QByteArray>
#include <QString>

// The installer's maintenance tool as the client runs it: "--checkupdates"
// compares the installed packages (components.xml beside the tool) with the
// update list of the deployment ([Update] listAddress of deployment.ini beside
// the tool, fetched over HTTPS with the deployment's backend CA) and prints
// the newer ones; "--updater" records that it was started.
class MaintenanceTool
{
public:
    explicit MaintenanceTool(const QString& folder);

    int checkUpdates() const;
    int startUpdater() const;

private:
    // The list's bytes; false, with error set, when it cannot be fetched.
    bool fetchUpdateList(const QString& address, QByteArray* list, QString* error) const;
    QString caFile() const;

    const QString m_folder;
};
