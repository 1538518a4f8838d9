/*
 * Turns the Windows service control calls into ServiceDatabase calls. Each call builds a fresh
 * ServiceDatabase, so it rereads the records from disk. No handles are kept: every call names its
 * service, and error codes pass through unchanged.
 */
#include "host/ServiceControlManager.h"

#include "host/ServiceDatabase.h"
#include "host/WindowsError.h"

#include <unistd.h>

namespace host {
namespace ServiceControlManager {

bool open(int* error)
{
    return ServiceDatabase().open(error);
}

bool exists(const std::string& name, int* error)
{
    ServiceRecord service;
    return ServiceDatabase().find(name, &service, error);
}

bool create(const ServiceConfig& config, int* error)
{
    // Dependencies and SID type keep the record's defaults; setDescription and setSidType fill
    // them in afterwards.
    ServiceRecord service;
    service.keyName = config.name;
    service.displayName = config.displayName;
    service.binaryPathName = config.commandLine;
    service.startType = config.startType;
    return ServiceDatabase().create(service, error);
}

bool setDescription(const std::string& name, const std::string& description, int* error)
{
    return ServiceDatabase().setDescription(name, description, error);
}

bool setSidType(const std::string& name, SidType type, int* error)
{
    return ServiceDatabase().setSidType(name, type, error);
}

bool start(const std::string& name, int* error)
{
    return ServiceDatabase().start(name, error);
}

bool controlStop(const std::string& name, int* error)
{
    return ServiceDatabase().stop(name, error);
}

bool queryStopped(const std::string& name, bool* stopped, int* error)
{
    ServiceRecord service;
    int findError = ErrorSuccess;
    // Only a missing service counts as stopped; any other lookup failure leaves *stopped false and
    // returns false.
    if (!ServiceDatabase().find(name, &service, &findError)) {
        // A service marked for deletion goes with its process: gone means stopped.
        setError(error, findError);
        *stopped = findError == ErrorServiceDoesNotExist;
        return *stopped;
    }
    *stopped = service.processId == 0;
    return true;
}

bool queryProcessId(const std::string& name, long long* processId, int* error)
{
    ServiceRecord service;
    *processId = 0;
    if (!ServiceDatabase().find(name, &service, error))
        return false;
    *processId = service.processId;
    return true;
}

bool reportStopped(const std::string& name, int* error)
{
    // The caller's own process id goes along; the database accepts the report only when it equals
    // the recorded one.
    return ServiceDatabase().reportStopped(name, ::getpid(), error);
}

bool markForDeletion(const std::string& name, int* error)
{
    return ServiceDatabase().remove(name, error);
}

} // namespace ServiceControlManager
} // namespace host
