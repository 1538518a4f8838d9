#pragma once

#include <string>

// The service control calls of a program that installs and removes its own
// service, over the emulated service database (ServiceDatabase). Plain C++
// strings, so that POCO programs call it as they would call the Windows API.
// Every call returns false on failure and leaves the Windows error code in *error.
namespace host {
namespace ServiceControlManager {

enum SidType { SidTypeNone = 0, SidTypeUnrestricted = 1, SidTypeRestricted = 3 };

struct ServiceConfig
{
    std::string name;
    std::string displayName;
    // Full command line: the program path in double quotes, then its arguments.
    std::string commandLine;
    std::string startType = "demand";
};

// OpenSCManager.
bool open(int* error);
// OpenService: whether a service with the name exists.
bool exists(const std::string& name, int* error);
bool create(const ServiceConfig& config, int* error);
bool setDescription(const std::string& name, const std::string& description, int* error);
bool setSidType(const std::string& name, SidType type, int* error);
bool start(const std::string& name, int* error);
// ControlService with the stop control; does not wait.
bool controlStop(const std::string& name, int* error);
// QueryServiceStatus: *stopped tells whether the service's process has ended.
bool queryStopped(const std::string& name, bool* stopped, int* error);
// QueryServiceStatusEx: the id of the service's process, 0 when it is stopped.
bool queryProcessId(const std::string& name, long long* processId, int* error);
// SetServiceStatus with SERVICE_STOPPED, called by the service process itself when
// its work is done: a service marked for deletion goes at once, before its
// process has ended, so that a service of the same name can be created.
bool reportStopped(const std::string& name, int* error);
// DeleteService: the service goes once it has stopped.
bool markForDeletion(const std::string& name, int* error);

} // namespace ServiceControlManager
} // namespace host
