#include "host/ServiceDatabase.h"

#include "host/HostEnvironment.h"
#include "host/ProcessSnapshot.h"
#include "host/WindowsError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>

#include <csignal>
#include <sys/types.h>

namespace host {
namespace {

const QString recordGroup = QStringLiteral("Service");
const QString recordSuffix = QStringLiteral(".ini");
// As "sc config NAME depend= BFE/nsi" writes them.
const QChar dependencySeparator = QLatin1Char('/');

// Windows refuses service names with slashes; here they would also leave the folder.
bool isValidKeyName(const QString& keyName)
{
    return !keyName.trimmed().isEmpty() && !keyName.contains(QLatin1Char('/'))
           && !keyName.contains(QLatin1Char('\\')) && keyName != QLatin1String(".")
           && keyName != QLatin1String("..");
}

} // namespace

ServiceDatabase::ServiceDatabase()
    : m_folder(QString::fromStdString(hostRoot()) + QStringLiteral("/services"))
{
}

bool ServiceDatabase::open(int* errorCode) const
{
    const QFileInfo info(m_folder);
    if (info.exists() && !info.isDir()) {
        setError(errorCode, ErrorDatabaseDoesNotExist);
        return false;
    }
    setError(errorCode, ErrorSuccess);
    return true;
}

bool ServiceDatabase::enumerate(QVector<ServiceRecord>* services, int* errorCode) const
{
    services->clear();
    if (!open(errorCode))
        return false;
    const QDir dir(m_folder);
    if (!dir.exists())
        return true;
    if (!QFileInfo(m_folder).isReadable()) {
        setError(errorCode, ErrorAccessDenied);
        return false;
    }
    const QStringList files = dir.entryList({QLatin1Char('*') + recordSuffix}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        const ServiceRecord service = readRecord(dir.filePath(file));
        if (!dropIfDeleted(service))
            services->append(service);
    }
    return true;
}

bool ServiceDatabase::find(const QString& keyName, ServiceRecord* service, int* errorCode) const
{
    QVector<ServiceRecord> services;
    if (!enumerate(&services, errorCode))
        return false;
    for (const ServiceRecord& candidate : services) {
        if (candidate.keyName.compare(keyName, Qt::CaseInsensitive) == 0) {
            *service = candidate;
            return true;
        }
    }
    setError(errorCode, ErrorServiceDoesNotExist);
    return false;
}

bool ServiceDatabase::create(const ServiceRecord& service, int* errorCode) const
{
    ServiceRecord existing;
    int findError = ErrorSuccess;
    if (find(service.keyName, &existing, &findError)) {
        setError(errorCode, existing.deletePending ? ErrorServiceMarkedForDelete : ErrorServiceExists);
        return false;
    }
    if (findError != ErrorServiceDoesNotExist) {
        setError(errorCode, findError);
        return false;
    }
    ServiceRecord created = service;
    created.processId = 0;
    created.deletePending = false;
    return store(created, errorCode);
}

bool ServiceDatabase::start(const QString& keyName, int* errorCode) const
{
    ServiceRecord service;
    if (!find(keyName, &service, errorCode))
        return false;
    if (service.deletePending) {
        setError(errorCode, ErrorServiceMarkedForDelete);
        return false;
    }
    if (service.processId != 0) {
        setError(errorCode, ErrorServiceAlreadyRunning);
        return false;
    }
    // The command line is the whole image path: a quoted program path keeps
    // its blanks, as the service control manager reads it.
    QStringList arguments = QProcess::splitCommand(service.binaryPathName);
    if (arguments.isEmpty()) {
        setError(errorCode, ErrorServiceStartFailed);
        return false;
    }
    // Services have no console: nothing of the caller's reaches them.
    QProcess process;
    process.setProgram(arguments.takeFirst());
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // As Windows tells a service process which service it runs as.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WINHOST_SERVICE_NAME"), service.keyName);
    process.setProcessEnvironment(environment);
    if (!process.startDetached(&service.processId)) {
        setError(errorCode, ErrorServiceStartFailed);
        return false;
    }
    return store(service, errorCode);
}

bool ServiceDatabase::stop(const QString& keyName, int* errorCode) const
{
    ServiceRecord service;
    if (!find(keyName, &service, errorCode))
        return false;
    if (service.processId == 0) {
        setError(errorCode, ErrorServiceNotActive);
        return false;
    }
    if (::kill(static_cast<pid_t>(service.processId), SIGTERM) != 0) {
        setError(errorCode, ErrorAccessDenied);
        return false;
    }
    setError(errorCode, ErrorSuccess);
    return true;
}

bool ServiceDatabase::remove(const QString& keyName, int* errorCode) const
{
    ServiceRecord service;
    if (!find(keyName, &service, errorCode))
        return false;
    if (service.deletePending) {
        setError(errorCode, ErrorServiceMarkedForDelete);
        return false;
    }
    service.deletePending = true;
    if (dropIfDeleted(service)) {
        setError(errorCode, ErrorSuccess);
        return true;
    }
    return store(service, errorCode);
}

bool ServiceDatabase::setDescription(const QString& keyName, const QString& description, int* errorCode) const
{
    ServiceRecord service;
    if (!find(keyName, &service, errorCode))
        return false;
    service.description = description;
    return store(service, errorCode);
}

bool ServiceDatabase::setSidType(const QString& keyName, int sidType, int* errorCode) const
{
    ServiceRecord service;
    if (!find(keyName, &service, errorCode))
        return false;
    if (sidType != 0 && sidType != 1 && sidType != 3) {
        setError(errorCode, ErrorInvalidParameter);
        return false;
    }
    service.sidType = sidType;
    return store(service, errorCode);
}

bool ServiceDatabase::store(const ServiceRecord& service, int* errorCode) const
{
    if (!isValidKeyName(service.keyName)) {
        setError(errorCode, ErrorInvalidName);
        return false;
    }
    if (!open(errorCode))
        return false;
    if (!QDir().mkpath(m_folder)) {
        setError(errorCode, ErrorAccessDenied);
        return false;
    }

    QSettings record(recordFile(service.keyName), QSettings::IniFormat);
    record.beginGroup(recordGroup);
    record.setValue(QStringLiteral("KeyName"), service.keyName);
    record.setValue(QStringLiteral("DisplayName"), service.displayName);
    record.setValue(QStringLiteral("BinaryPathName"), service.binaryPathName);
    record.setValue(QStringLiteral("StartType"), service.startType);
    record.setValue(QStringLiteral("Dependencies"), service.dependencies.join(dependencySeparator));
    record.setValue(QStringLiteral("Description"), service.description);
    record.setValue(QStringLiteral("ServiceSidType"), service.sidType);
    record.setValue(QStringLiteral("ProcessId"), service.processId);
    record.setValue(QStringLiteral("DeletePending"), service.deletePending);
    record.endGroup();
    record.sync();
    const bool written = record.status() == QSettings::NoError;
    setError(errorCode, written ? ErrorSuccess : ErrorWriteFault);
    return written;
}

QString ServiceDatabase::recordFile(const QString& keyName) const
{
    return m_folder + QLatin1Char('/') + keyName + recordSuffix;
}

bool ServiceDatabase::dropIfDeleted(const ServiceRecord& service) const
{
    return service.deletePending && service.processId == 0 && QFile::remove(recordFile(service.keyName));
}

ServiceRecord ServiceDatabase::readRecord(const QString& file) const
{
    QSettings record(file, QSettings::IniFormat);
    record.beginGroup(recordGroup);
    ServiceRecord service;
    service.keyName = record.value(QStringLiteral("KeyName"), QFileInfo(file).completeBaseName()).toString();
    service.displayName = record.value(QStringLiteral("DisplayName"), service.keyName).toString();
    service.binaryPathName = record.value(QStringLiteral("BinaryPathName")).toString();
    service.startType = record.value(QStringLiteral("StartType"), service.startType).toString();
    service.dependencies =
        record.value(QStringLiteral("Dependencies")).toString().split(dependencySeparator, Qt::SkipEmptyParts);
    service.description = record.value(QStringLiteral("Description")).toString();
    service.sidType = record.value(QStringLiteral("ServiceSidType"), 0).toInt();
    service.deletePending = record.value(QStringLiteral("DeletePending"), false).toBool();
    const qint64 processId = record.value(QStringLiteral("ProcessId"), 0).toLongLong();
    service.processId = isProcessRunning(processId) ? processId : 0;
    return service;
}

} // namespace host
