#include "host/ServiceDatabase.h"

#include "host/HostEnvironment.h"
#include "host/ProcessSnapshot.h"
#include "host/WindowsError.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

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
    for (const QString& file : files)
        services->append(readRecord(dir.filePath(file)));
    return true;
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
    service.deletePending = record.value(QStringLiteral("DeletePending"), false).toBool();
    const qint64 processId = record.value(QStringLiteral("ProcessId"), 0).toLongLong();
    service.processId = isProcessRunning(processId) ? processId : 0;
    return service;
}

} // namespace host
