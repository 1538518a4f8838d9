#include "DnsProxyConfiguration.h"

#include "ApplicationPaths.h"

#include "host/ProcessControl.h"
#include <QDebug>
#include <QDir>

#include <QFile>

namespace {

const QString folderName = QStringLiteral("dnsproxy");
const QString resourcePattern = QStringLiteral(":/resources/config/%1/%2");

} // namespace

DnsProxyConfiguration::DnsProxyConfiguration(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DnsProxyConfiguration"));
}

QString DnsProxyConfiguration::folderPath()
{
    // Without a shared data folder there is no proxy folder either, rather than
    // one in the root folder.
    const QString dataPath = ApplicationPaths::dataPath();
    return dataPath.isEmpty() ? QString() : dataPath + QLatin1Char('/') + folderName;
}

QString DnsProxyConfiguration::configFilePath()
{
    return folderPath() + QStringLiteral("/dnscrypt-proxy.toml");
}

bool DnsProxyConfiguration::prepare()
{
    const QString folder = folderPath();
    if (!folder.isEmpty() && !QDir(folder).exists())
        QDir().mkpath(folder);
    if (folder.isEmpty() || !QDir(folder).exists()) {
        logCritical(QStringLiteral("Can't create dnsproxy directory!"));
        return false;
    }
    if (!copyMissingFiles())
        return false;
    emptyLogFiles();
    return true;
}

bool DnsProxyConfiguration::copyMissingFiles() const
{
    for (const QString& fileName : m_fileNames) {
        const QString target = folderPath() + QLatin1Char('/') + fileName;
        // A file that is there may have been edited or updated by the proxy: keep it.
        if (QFile::exists(target))
            continue;
        if (!QFile::copy(resourcePattern.arg(folderName, fileName), target)) {
            logCritical(QStringLiteral("Can't copy '%1'").arg(fileName));
            return false;
        }
        // Resource files are read-only; the proxy replaces its lists when it updates them.
        QFile::setPermissions(target,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    return true;
}

void DnsProxyConfiguration::emptyLogFiles() const
{
    // Links are not followed: this program runs with the service's rights.
    for (const QString& fileName : m_logFileNames) {
        if (!host::emptyFileWithoutFollowingLinks((folderPath() + QLatin1Char('/') + fileName).toStdString()))
            logCritical(QStringLiteral("Can't empty '%1'").arg(fileName));
    }
}

void DnsProxyConfiguration::logCritical(const QString& text) const
{
    qCritical().noquote() << objectName() + QStringLiteral(": ") + text;
}
