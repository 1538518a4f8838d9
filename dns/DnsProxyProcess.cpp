#include "DnsProxyProcess.h"

#include "ApplicationPaths.h"
#include "DnsProxyConfiguration.h"
#include "Utils.h"
#include "host/ProcessControl.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace DnsProxyProcess {
namespace {

const QString programName = QStringLiteral("dnscrypt-proxy");

void log(const QString& text)
{
    qInfo().noquote() << QStringLiteral("DnsProxyProcess: ") + text;
}

// The id of the proxy this program started, kept in the proxy's own folder.
QString processIdFile()
{
    return DnsProxyConfiguration::folderPath() + QStringLiteral("/dnscrypt-proxy.pid");
}

void recordProcessId(qint64 processId)
{
    QFile file(processIdFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(QByteArray::number(processId)) < 0)
        log(QStringLiteral("Can't record the process id"));
}

} // namespace

QString executablePath()
{
    return QCoreApplication::applicationDirPath() +
           QStringLiteral("/%1/%2/bin/%3")
               .arg(programName, ApplicationPaths::processorFolder(), Utils::executableName(programName));
}

bool start(const QString& configFilePath)
{
    stop();
    QProcess process;
    process.setProgram(executablePath());
    process.setArguments({QStringLiteral("-config"), configFilePath});
    process.setWorkingDirectory(QFileInfo(configFilePath).absolutePath());
    // The proxy outlives this program: it must not hold on to our output channels,
    // which whoever started us may be reading until they close.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    qint64 processId = 0;
    const bool started = process.startDetached(&processId);
    if (started)
        recordProcessId(processId);
    log(QStringLiteral("DNS proxy started with status: ") + Utils::boolText(started));
    return started;
}

// Only the proxy this program started, by its recorded id: a proxy of anyone
// else on the machine is none of its business.
void stop()
{
    QFile file(processIdFile());
    const qint64 processId = file.open(QIODevice::ReadOnly) ? file.read(32).trimmed().toLongLong() : 0;
    file.close();
    const QString executable = QFileInfo(executablePath()).canonicalFilePath();
    const bool ended = !executable.isEmpty() && host::terminateProcess(processId, executable.toStdString());
    QFile::remove(processIdFile());
    log(QStringLiteral("DNS proxy process finished (status=%1)").arg(ended ? 0 : 1));
}

} // namespace DnsProxyProcess
