/*
 * Keeps the emulated service records as one escaped Name=value text file per service under the
 * host root's services folder. Every public call rereads the folder through enumerate or find,
 * changes one ServiceRecord in memory and writes it back through store, and nothing is cached
 * between calls. store replaces a file by renaming a temporary copy over it. Process ids are
 * checked against live processes on each read, and dropIfDeleted removes a record marked for
 * deletion once no process runs it, both while reading and after a stop report.
 */
#include "host/ServiceDatabase.h"

#include "host/CommandLine.h"
#include "host/DetachedProcess.h"
#include "host/HostEnvironment.h"
#include "host/ProcessStatus.h"
#include "host/WindowsError.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace host {
namespace {

// Written as the file's first line; readValues skips it because it holds no '='.
const std::string recordGroup = "[Service]";
const std::string recordSuffix = ".ini";
// As "sc config NAME depend= BFE/nsi" writes them.
const char dependencySeparator = '/';

// Windows refuses service names with slashes; here they would also leave the folder.
bool isValidKeyName(const std::string& keyName)
{
    // An empty name, or one made only of blanks and line breaks, is refused, as are names with
    // either slash and the two entries that would name the folder or its parent.
    const bool blank = keyName.find_first_not_of(" \t\r\n") == std::string::npos;
    return !blank && keyName.find_first_of("/\\") == std::string::npos && keyName != "." && keyName != "..";
}

std::string lowerCase(std::string text)
{
    // Passing unsigned char keeps bytes above 127 from reaching tolower as negative values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// One "Name=value" line per value; a backslash, a carriage return and a line
// feed in a value are written \\, \r and \n, so that every value is one line.
std::string escaped(const std::string& value)
{
    // For example, the value C:\x is written as C:\\x, and unescaped turns it back.
    std::string text;
    for (char c : value) {
        if (c == '\\')
            text += "\\\\";
        else if (c == '\n')
            text += "\\n";
        else if (c == '\r')
            text += "\\r";
        else
            text += c;
    }
    return text;
}

std::string unescaped(const std::string& text)
{
    std::string value;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end is kept as it is. After any other backslash the next
        // character is taken: n and r become line breaks, and anything else, a second backslash
        // included, stands for itself.
        if (text[i] != '\\' || i + 1 == text.size()) {
            value += text[i];
            continue;
        }
        const char next = text[++i];
        value += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return value;
}

std::string joined(const std::vector<std::string>& parts, char separator)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : std::string(1, separator)) + part;
    return text;
}

std::vector<std::string> splitNonEmpty(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::istringstream stream(text);
    std::string part;
    // Empty parts are dropped, so "BFE//nsi/" gives {"BFE", "nsi"} and "" gives an empty list.
    while (std::getline(stream, part, separator)) {
        if (!part.empty())
            parts.push_back(part);
    }
    return parts;
}

long long number(const std::string& text)
{
    // Leading digits are enough, so "12abc" gives 12; empty, non-numeric or out-of-range text
    // reads as 0.
    try {
        return std::stoll(text);
    } catch (const std::exception&) {
        return 0;
    }
}

std::map<std::string, std::string> readValues(const std::string& file)
{
    std::map<std::string, std::string> values;
    std::ifstream stream(file);
    std::string line;
    while (std::getline(stream, line)) {
        // Splitting at the first '=' keeps any later '=' in the value; lines without one are
        // skipped, and a repeated name keeps its last value.
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos)
            values[line.substr(0, equals)] = unescaped(line.substr(equals + 1));
    }
    return values;
}

ServiceRecord readRecord(const fs::path& file)
{
    std::map<std::string, std::string> values = readValues(file.string());
    const auto value = [&values](const std::string& name, const std::string& fallback) {
        const auto found = values.find(name);
        return found == values.end() ? fallback : found->second;
    };
    ServiceRecord service;
    // Missing values fall back: the key name to the file name without .ini, the display name to
    // the key name, and the start type to the record's default.
    service.keyName = value("KeyName", file.stem().string());
    service.displayName = value("DisplayName", service.keyName);
    service.binaryPathName = value("BinaryPathName", "");
    service.startType = value("StartType", service.startType);
    service.dependencies = splitNonEmpty(value("Dependencies", ""), dependencySeparator);
    service.description = value("Description", "");
    service.sidType = static_cast<int>(number(value("ServiceSidType", "0")));
    // Only the exact text "true" marks a service for deletion.
    service.deletePending = value("DeletePending", "false") == "true";
    const long long processId = number(value("ProcessId", "0"));
    // A recorded process that is no longer running reads as id 0, so a service whose process died
    // is stopped on the next read and can be started again.
    service.processId = isProcessRunning(processId) ? processId : 0;
    return service;
}

// Written beside the record and renamed over it, so that a reader never sees half a record.
bool writeRecord(const std::string& file, const ServiceRecord& service)
{
    const std::string temporary = file + ".new";
    {
        std::ofstream stream(temporary, std::ios::trunc);
        stream << recordGroup << '\n'
               << "KeyName=" << escaped(service.keyName) << '\n'
               << "DisplayName=" << escaped(service.displayName) << '\n'
               << "BinaryPathName=" << escaped(service.binaryPathName) << '\n'
               << "StartType=" << escaped(service.startType) << '\n'
               << "Dependencies=" << escaped(joined(service.dependencies, dependencySeparator)) << '\n'
               << "Description=" << escaped(service.description) << '\n'
               << "ServiceSidType=" << service.sidType << '\n'
               << "ProcessId=" << service.processId << '\n'
               << "DeletePending=" << (service.deletePending ? "true" : "false") << '\n';
        stream.flush();
        // A temporary file that could not be opened or written fails here, before any rename
        // touches the record.
        if (!stream)
            return false;
    }
    // On failure the temporary copy is removed. Because it ends in .new rather than .ini,
    // enumerate never lists it in any case.
    if (std::rename(temporary.c_str(), file.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

// Only the path is set here; store creates the folder on first write.
ServiceDatabase::ServiceDatabase() : m_folder(hostRoot() + "/services") {}

bool ServiceDatabase::open(int* errorCode) const
{
    std::error_code error;
    if (fs::exists(m_folder, error) && !fs::is_directory(m_folder, error)) {
        setError(errorCode, ErrorDatabaseDoesNotExist);
        return false;
    }
    setError(errorCode, ErrorSuccess);
    return true;
}

bool ServiceDatabase::enumerate(std::vector<ServiceRecord>* services, int* errorCode) const
{
    services->clear();
    if (!open(errorCode))
        return false;
    std::error_code error;
    // A folder that does not exist yet lists as empty, with the success code open has already set.
    if (!fs::exists(m_folder, error))
        return true;
    // Opening the record files needs read and search rights on the folder. Without them the call
    // fails as access denied rather than listing nothing.
    if (::access(m_folder.c_str(), R_OK | X_OK) != 0) {
        setError(errorCode, ErrorAccessDenied);
        return false;
    }
    std::vector<fs::path> files;
    // Only regular files ending in .ini count. If the folder cannot be opened, the iterator is
    // empty and so is the list.
    for (const fs::directory_entry& entry : fs::directory_iterator(m_folder, error)) {
        if (entry.is_regular_file(error) && entry.path().extension() == recordSuffix)
            files.push_back(entry.path());
    }
    // Sorting the paths gives file-name order, which is key-name order because store names each
    // file after its key name.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const ServiceRecord service = readRecord(file);
        // Reading also tidies up: a record marked for deletion whose process has ended is deleted
        // here and left out of the list.
        if (!dropIfDeleted(service))
            services->push_back(service);
    }
    return true;
}

bool ServiceDatabase::find(const std::string& keyName, ServiceRecord* service, int* errorCode) const
{
    std::vector<ServiceRecord> services;
    if (!enumerate(&services, errorCode))
        return false;
    // Case is ignored for ASCII letters only, so "MyService" finds "myservice.ini". When two
    // records differ only in case, the first in file order wins.
    const std::string wanted = lowerCase(keyName);
    for (const ServiceRecord& candidate : services) {
        if (lowerCase(candidate.keyName) == wanted) {
            *service = candidate;
            return true;
        }
    }
    setError(errorCode, ErrorServiceDoesNotExist);
    return false;
}

bool ServiceDatabase::findNotDeleted(const std::string& keyName, ServiceRecord* service, int* errorCode) const
{
    if (!find(keyName, service, errorCode))
        return false;
    if (service->deletePending) {
        setError(errorCode, ErrorServiceMarkedForDelete);
        return false;
    }
    return true;
}

bool ServiceDatabase::create(const ServiceRecord& service, int* errorCode) const
{
    ServiceRecord existing;
    int findError = ErrorSuccess;
    // A taken name fails as marked for delete when the existing record awaits deletion, and
    // otherwise as already existing.
    if (find(service.keyName, &existing, &findError)) {
        setError(errorCode, existing.deletePending ? ErrorServiceMarkedForDelete : ErrorServiceExists);
        return false;
    }
    // Only "does not exist" lets creation go on; any other lookup failure, such as access denied,
    // is passed on.
    if (findError != ErrorServiceDoesNotExist) {
        setError(errorCode, findError);
        return false;
    }
    ServiceRecord created = service;
    // A new record never starts as running or marked for deletion, whatever the caller passed.
    created.processId = 0;
    created.deletePending = false;
    return store(created, errorCode);
}

bool ServiceDatabase::start(const std::string& keyName, int* errorCode) const
{
    ServiceRecord service;
    if (!findNotDeleted(keyName, &service, errorCode))
        return false;
    // The id was checked against live processes while reading, so only a process that is still
    // alive blocks a new start.
    if (service.processId != 0) {
        setError(errorCode, ErrorServiceAlreadyRunning);
        return false;
    }
    // The command line is the whole image path: a quoted program path keeps
    // its blanks, as the service control manager reads it.
    std::vector<std::string> arguments = CommandLine::split(service.binaryPathName);
    // A command line that splits into nothing leaves no program to run.
    if (arguments.empty()) {
        setError(errorCode, ErrorServiceStartFailed);
        return false;
    }
    const std::string program = arguments.front();
    arguments.erase(arguments.begin());
    // As Windows tells a service process which service it runs as.
    service.processId = startDetachedProcess(program, arguments, {{"WINHOST_SERVICE_NAME", service.keyName}});
    if (service.processId == 0) {
        setError(errorCode, ErrorServiceStartFailed);
        return false;
    }
    // Storing the id is what makes the service read as running.
    return store(service, errorCode);
}

bool ServiceDatabase::stop(const std::string& keyName, int* errorCode) const
{
    ServiceRecord service;
    if (!find(keyName, &service, errorCode))
        return false;
    // Uses find rather than findNotDeleted, so a service marked for deletion can still be asked to
    // stop.
    if (service.processId == 0) {
        setError(errorCode, ErrorServiceNotActive);
        return false;
    }
    // Any kill failure is reported as access denied.
    if (::kill(static_cast<pid_t>(service.processId), SIGTERM) != 0) {
        setError(errorCode, ErrorAccessDenied);
        return false;
    }
    // The record is not changed here: the id stays until the process ends or reports itself
    // stopped.
    setError(errorCode, ErrorSuccess);
    return true;
}

bool ServiceDatabase::reportStopped(const std::string& keyName, long long processId, int* errorCode) const
{
    ServiceRecord service;
    if (!find(keyName, &service, errorCode))
        return false;
    // A service of the same name that another process runs is not this one.
    if (processId <= 0 || service.processId != processId) {
        setError(errorCode, ErrorServiceNotActive);
        return false;
    }
    // Clearing the id first lets dropIfDeleted treat the service as stopped; a service not marked
    // for deletion is stored as stopped instead.
    service.processId = 0;
    if (dropIfDeleted(service)) {
        setError(errorCode, ErrorSuccess);
        return true;
    }
    return store(service, errorCode);
}

bool ServiceDatabase::remove(const std::string& keyName, int* errorCode) const
{
    ServiceRecord service;
    if (!findNotDeleted(keyName, &service, errorCode))
        return false;
    service.deletePending = true;
    // Setting the flag before the check removes a stopped service at once. A running one is stored
    // marked, and a later read or stop report removes it.
    if (dropIfDeleted(service)) {
        setError(errorCode, ErrorSuccess);
        return true;
    }
    return store(service, errorCode);
}

bool ServiceDatabase::setDescription(const std::string& keyName, const std::string& description,
                                     int* errorCode) const
{
    ServiceRecord service;
    // Uses find, so a service marked for deletion can still be changed.
    if (!find(keyName, &service, errorCode))
        return false;
    service.description = description;
    return store(service, errorCode);
}

bool ServiceDatabase::setSidType(const std::string& keyName, int sidType, int* errorCode) const
{
    ServiceRecord service;
    if (!find(keyName, &service, errorCode))
        return false;
    // Only the SidType values 0, 1 and 3 are accepted. The lookup runs first, so an unknown
    // service fails as not existing before the value is checked.
    if (sidType != 0 && sidType != 1 && sidType != 3) {
        setError(errorCode, ErrorInvalidParameter);
        return false;
    }
    service.sidType = sidType;
    return store(service, errorCode);
}

bool ServiceDatabase::store(const ServiceRecord& service, int* errorCode) const
{
    // The key name becomes the file name, so a name that would leave the folder is refused before
    // anything on disk is touched.
    if (!isValidKeyName(service.keyName)) {
        setError(errorCode, ErrorInvalidName);
        return false;
    }
    if (!open(errorCode))
        return false;
    std::error_code error;
    // Errors from creating the folder are not reported directly; the is_directory check after it
    // decides.
    fs::create_directories(m_folder, error);
    if (!fs::is_directory(m_folder, error)) {
        setError(errorCode, ErrorAccessDenied);
        return false;
    }
    const bool written = writeRecord(recordFile(service.keyName), service);
    setError(errorCode, written ? ErrorSuccess : ErrorWriteFault);
    return written;
}

std::string ServiceDatabase::recordFile(const std::string& keyName) const
{
    return m_folder + "/" + keyName + recordSuffix;
}

bool ServiceDatabase::dropIfDeleted(const ServiceRecord& service) const
{
    // Returns true only when the file was actually removed. On a failed removal, callers keep
    // listing or storing the record.
    return service.deletePending && service.processId == 0 &&
           std::remove(recordFile(service.keyName).c_str()) == 0;
}

} // namespace host
