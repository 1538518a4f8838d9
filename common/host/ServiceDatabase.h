#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace host {

// One service of the service control manager's database.
struct ServiceRecord
{
    // The service's key name, for example "Orvane VPN Runner Service".
    QString keyName;
    QString displayName;
    // The command line the service control manager runs to start the service.
    QString binaryPathName;
    // As "sc" names it: "auto", "demand" or "disabled".
    QString startType = QStringLiteral("demand");
    QStringList dependencies;
    // The process running the service; 0 when the service is stopped.
    qint64 processId = 0;
    // Deleted services disappear once they are stopped.
    bool deletePending = false;
};

// The emulated service control manager's database: one INI file per service in
// $WINHOST_ROOT/services, named after the service's key name (see winhost/README.md).
// Calls report failures as Windows error codes, as the service control API does.
class ServiceDatabase
{
public:
    ServiceDatabase();

    // OpenSCManager: a missing database folder is an empty database; a database
    // location that is not a folder fails with ErrorDatabaseDoesNotExist.
    bool open(int* errorCode) const;

    // EnumServicesStatusEx: every service in key name order. A service whose
    // process has ended reads as stopped, with process id 0.
    bool enumerate(QVector<ServiceRecord>* services, int* errorCode) const;

    // Creates the service's record or replaces it.
    bool store(const ServiceRecord& service, int* errorCode) const;

    QString folder() const { return m_folder; }

private:
    QString recordFile(const QString& keyName) const;
    ServiceRecord readRecord(const QString& file) const;

    QString m_folder;
};

} // namespace host
