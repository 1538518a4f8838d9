#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The system's tools, processes, services, DNS cache and driver store.
namespace WindowsSystemUtils {

// A running service and the process that hosts it.
struct Service
{
    qint64 processId = 0;
    // The hosting process's executable file name.
    QString executableName;
    QString keyName;
};

// The tool's path in the system folder (the 64-bit one first), or empty.
// ".exe" is appended unless name already ends with it.
QString findSystemExecutable(const QString& name);

// The executable name of every process, or its full path where it can be read.
QStringList runningProcesses(bool withFullPaths);

// Running services, except those hosted by the system or a shared service host.
QVector<Service> services();

// Empties the DNS resolver cache; false (and a warning) when that fails.
bool flushDnsCache();

// Whether the driver store holds a package whose provider contains provider.
bool driverInStore(const QString& provider);

} // namespace WindowsSystemUtils
