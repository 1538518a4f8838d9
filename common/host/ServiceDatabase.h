#pragma once

#include <string>
#include <vector>

namespace host {

// One service of the service control manager's database.
struct ServiceRecord
{
    // The service's key name, for example "Orvane VPN Runner Service".
    std::string keyName;
    std::string displayName;
    // The command line the service control manager runs to start the service.
    std::string binaryPathName;
    // As "sc" names it: "auto", "demand" or "disabled".
    std::string startType = "demand";
    std::vector<std::string> dependencies;
    std::string description;
    // SERVICE_SID_TYPE_NONE (0), UNRESTRICTED (1) or RESTRICTED (3).
    int sidType = 0;
    // The process running the service; 0 when the service is stopped.
    long long processId = 0;
    // Deleted services disappear once they are stopped.
    bool deletePending = false;
};

// The service control manager's own error codes, with Windows' numbers.
enum ServiceError : int {
    ErrorInvalidParameter = 87,
    ErrorServiceStartFailed = 1053,
    ErrorServiceAlreadyRunning = 1056,
    ErrorServiceDoesNotExist = 1060,
    ErrorServiceNotActive = 1062,
    ErrorServiceMarkedForDelete = 1072,
    ErrorServiceExists = 1073,
};

// The emulated service control manager's database: one file per service in
// $WINHOST_ROOT/services, named after the service's key name (see winhost/README.md).
// Calls report failures as Windows error codes, as the service control API does.
// Plain C++, so that the POCO programs reach it without Qt.
class ServiceDatabase
{
public:
    ServiceDatabase();

    // OpenSCManager: a missing database folder is an empty database; a database
    // location that is not a folder fails with ErrorDatabaseDoesNotExist.
    bool open(int* errorCode) const;

    // EnumServicesStatusEx: every service in key name order. A service whose
    // process has ended reads as stopped, with process id 0.
    bool enumerate(std::vector<ServiceRecord>* services, int* errorCode) const;

    // Creates the service's record or replaces it.
    bool store(const ServiceRecord& service, int* errorCode) const;

    // OpenService and QueryServiceConfig: the service whose key name matches,
    // letter case ignored. Fails with ErrorServiceDoesNotExist.
    bool find(const std::string& keyName, ServiceRecord* service, int* errorCode) const;

    // CreateService: fails with ErrorServiceExists when the name is taken, also
    // by a service marked for deletion.
    bool create(const ServiceRecord& service, int* errorCode) const;

    // StartService: runs the service's command line, split by the Windows rules,
    // as a detached process that learns its service name from the environment
    // (WINHOST_SERVICE_NAME).
    bool start(const std::string& keyName, int* errorCode) const;

    // ControlService with the stop control: asks the service's process to end
    // (SIGTERM) and returns without waiting, as the stop control does.
    bool stop(const std::string& keyName, int* errorCode) const;

    // SetServiceStatus with SERVICE_STOPPED from the service's own process
    // (processId): the service reads as stopped from now on, and goes if it was
    // marked for deletion. A report from any other process changes nothing and
    // fails with ErrorServiceNotActive.
    bool reportStopped(const std::string& keyName, long long processId, int* errorCode) const;

    // ChangeServiceConfig2 for the description and the service SID type.
    bool setDescription(const std::string& keyName, const std::string& description, int* errorCode) const;
    bool setSidType(const std::string& keyName, int sidType, int* errorCode) const;

    // DeleteService: a stopped service goes at once; a running one is marked
    // for deletion and goes once it has stopped.
    bool remove(const std::string& keyName, int* errorCode) const;

    std::string folder() const { return m_folder; }

private:
    // find(), failing with ErrorServiceMarkedForDelete for a service marked for deletion.
    bool findNotDeleted(const std::string& keyName, ServiceRecord* service, int* errorCode) const;
    std::string recordFile(const std::string& keyName) const;
    // A stopped service that was marked for deletion: its record goes now.
    bool dropIfDeleted(const ServiceRecord& service) const;

    std::string m_folder;
};

} // namespace host
