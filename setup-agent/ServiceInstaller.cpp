/*
 * Drives the system's service tool through ToolRunner to create, stop and delete the runner
 * service, and removes the folders the service and the client leave behind. runSc logs each call
 * and its output but never checks its result, so uninstall goes on to remove the data folder
 * whatever stop and delete returned.
 */
#include "ServiceInstaller.h"

#include "ApplicationPaths.h"
#include "Brand.h"
#include "ToolRunner.h"
#include "Utils.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace {

const int folderRemovalAttempts = 5;
const unsigned long folderRemovalPauseSeconds = 1;

} // namespace

QString ServiceInstaller::serviceName()
{
    // For a product name "X" this gives "X-service", the name every sc call uses.
    return QStringLiteral("%1-%2").arg(Brand::productName(), QStringLiteral("service"));
}

QString ServiceInstaller::binaryPath()
{
    // Unquoted, a program path with blanks ("C:\Program Files\...") lets the
    // service control manager start a program from the first word instead.
    const QString path = QCoreApplication::applicationDirPath() +
                         QStringLiteral("/%1.exe").arg(QStringLiteral("runner-service"));
    return Utils::quoted(QDir::toNativeSeparators(path));
}

void ServiceInstaller::install() const
{
    log(QStringLiteral("Install service"));
    // sc takes each option name with its "=" as one word and its value as the next; the service
    // starts with the system and depends on BFE and nsi.
    runSc({QStringLiteral("create"), serviceName(), QStringLiteral("binpath="), binaryPath(),
           QStringLiteral("DisplayName="), QStringLiteral("%1 Service").arg(Brand::productName()),
           QStringLiteral("start="), QStringLiteral("auto"), QStringLiteral("depend="),
           QStringLiteral("BFE/nsi")});
    log(QStringLiteral("Done"));
}

void ServiceInstaller::uninstall() const
{
    log(QStringLiteral("Uninstall service"));
    runSc({QStringLiteral("stop"), serviceName()});
    runSc({QStringLiteral("delete"), serviceName()});
    const QString dataFolder = ApplicationPaths::dataPath();
    log(QStringLiteral("Service log dir: '%1', status: '%2'")
            .arg(dataFolder, Utils::boolText(removeFolder(dataFolder))));
    log(QStringLiteral("Done"));
}

void ServiceInstaller::removeClientFolder() const
{
    QCoreApplication::setApplicationName(Brand::productName());
    // The client keeps its data below its organization's folder too, which the
    // application name alone would miss.
    const QString clientFolder = ApplicationPaths::userDataPath();
    log(QStringLiteral("Client log dir: '%1', status: '%2'")
            .arg(clientFolder, Utils::boolText(removeFolder(clientFolder))));
}

void ServiceInstaller::runSc(const QStringList& arguments) const
{
    QStringList output;
    int exitCode = 0;
    ToolRunner::runTool(QStringLiteral("sc"), arguments, &output, &exitCode);
    ToolRunner::showToolOutput(output, exitCode);
}

bool ServiceInstaller::removeFolder(const QString& path)
{
    // An empty path would name the working folder.
    if (path.isEmpty())
        return false;
    // The result of removeRecursively is not used: only whether the path still exists counts. With
    // 5 attempts the loop pauses at most 4 times, since no pause follows the last attempt.
    for (int attempt = 1; attempt <= folderRemovalAttempts; ++attempt) {
        QDir(path).removeRecursively();
        if (!QFileInfo::exists(path))
            return true;
        if (attempt < folderRemovalAttempts)
            QThread::sleep(folderRemovalPauseSeconds);
    }
    return false;
}

void ServiceInstaller::log(const QString& text)
{
    qInfo().noquote() << QStringLiteral("Service management: ") + text;
}
