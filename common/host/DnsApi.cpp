/*
 * Acts as the DNS client library: loading succeeds only while the system tools folder exists,
 * DnsFlushResolverCache is the only function reported as exported, and a flush just appends a
 * timestamped line to a log under the host root that recordedFlushes reads back. Each call sets a
 * Windows error code through setError.
 */
#include "host/DnsApi.h"

#include "host/HostEnvironment.h"
#include "host/WindowsError.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace host {
namespace {

const QString flushFunction = QStringLiteral("DnsFlushResolverCache");

} // namespace

std::unique_ptr<DnsApi> DnsApi::load(int* errorCode)
{
    if (!QFileInfo(QString::fromStdString(systemToolsFolder())).isDir()) {
        setError(errorCode, ErrorModNotFound);
        return nullptr;
    }
    setError(errorCode, ErrorSuccess);
    return std::unique_ptr<DnsApi>(new DnsApi);
}

bool DnsApi::hasFunction(const QString& functionName, int* errorCode) const
{
    // An exact, case-sensitive match on the one name.
    const bool exported = functionName == flushFunction;
    setError(errorCode, exported ? ErrorSuccess : ErrorProcNotFound);
    return exported;
}

bool DnsApi::flushResolverCache(int* errorCode) const
{
    const bool recorded = recordFlush(flushFunction);
    setError(errorCode, recorded ? ErrorSuccess : ErrorWriteFault);
    return recorded;
}

bool DnsApi::recordFlush(const QString& caller)
{
    QFile log(flushLogFile());
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    // Local time in ISO 8601 with milliseconds, a tab, the caller's name and a newline.
    const QString line = QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QLatin1Char('\t') +
                         caller + QLatin1Char('\n');
    const QByteArray bytes = line.toUtf8();
    // A short write counts as a failure.
    return log.write(bytes) == bytes.size();
}

QString DnsApi::flushLogFile()
{
    return QString::fromStdString(hostRoot()) + QStringLiteral("/dnscache-flushes.log");
}

QStringList DnsApi::recordedFlushes()
{
    QFile log(flushLogFile());
    if (!log.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // No file gives an empty list; SkipEmptyParts drops the empty piece after the last newline.
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace host
