#include "DnsProxyProcess.h"

#include "ApplicationPaths.h"
#include "Utils.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QProcess>

namespace DnsProxyProcess {
namespace {

const QString programName = QStringLiteral("dnscrypt-proxy");
const int commandTimeoutMs = 30000;

void log(const QString& text)
{
    qInfo().noquote() << QStringLiteral("DnsProxyProcess: ") + text;
}

} // namespace

QString executablePath()
{
    return QCoreApplication::applicationDirPath()
           + QStringLiteral("/%1/%2/bin/%3")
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
    const bool started = process.startDetached();
    log(QStringLiteral("DNS proxy started with status: ") + Utils::boolText(started));
    return started;
}

void stop()
{
    if (!Utils::isProgramPresent(executablePath()))
        return;
    QProcess taskkill;
    taskkill.start(QStringLiteral("taskkill"),
                   {QStringLiteral("/im"), Utils::executableName(programName), QStringLiteral("/f")});
    if (taskkill.waitForStarted(commandTimeoutMs) && !taskkill.waitForFinished(commandTimeoutMs)) {
        taskkill.kill();
        taskkill.waitForFinished();
    }
    log(QStringLiteral("DNS proxy process finished (status=%1)").arg(taskkill.exitCode()));
}

} // namespace DnsProxyProcess
