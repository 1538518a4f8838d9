/*
 * Emulates Windows' taskkill by sending POSIX signals. parse reads /F and /IM into a Request.
 * matchingProcesses scans host::takeProcessSnapshot for executables with that image name, leaving
 * out this process. run then signals each match and reports per process. The exit code is 1 for
 * bad syntax or any failed signal, 128 when nothing matched, and otherwise 0.
 */
#include "TaskKillTool.h"

#include "Console.h"
#include "host/ProcessSnapshot.h"

#include <QCoreApplication>
#include <QVector>

#include <csignal>
#include <sys/types.h>

namespace TaskKillTool {
namespace {

// What Windows' taskkill returns when no process matched.
const int notFoundExitCode = 128;

// The parsed options: the image name to match and whether /F was given.
struct Request
{
    QString imageName;
    bool force = false;
};

bool parse(const QStringList& arguments, Request* request)
{
    for (int i = 0; i < arguments.size(); ++i) {
        // Switches are compared upper-cased, so "/f" and "/im" work. /T is accepted and ignored.
        // Anything else fails the parse, including /IM as the last word; with several /IM
        // switches, the last one wins.
        const QString word = arguments.at(i).toUpper();
        if (word == QLatin1String("/F"))
            request->force = true;
        else if (word == QLatin1String("/IM") && i + 1 < arguments.size())
            request->imageName = arguments.at(++i);
        else if (word != QLatin1String("/T"))
            return false;
    }
    // A non-empty image name is required, so "taskkill /F" alone is a syntax error.
    return !request->imageName.isEmpty();
}

bool matches(const QString& executableName, const QString& imageName)
{
    // Both the name as given and the name without ".exe" are tried, so "/IM vpn.exe" matches an
    // executable named "vpn.exe" or "vpn".
    QString bare = imageName;
    if (bare.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        bare.chop(4);
    return executableName.compare(imageName, Qt::CaseInsensitive) == 0 ||
           executableName.compare(bare, Qt::CaseInsensitive) == 0;
}

QVector<qint64> matchingProcesses(const QString& imageName)
{
    // Leaving out this process's own pid means a name that matches this tool does not end it.
    const qint64 self = QCoreApplication::applicationPid();
    QVector<qint64> found;
    for (const host::ProcessEntry& process : host::takeProcessSnapshot()) {
        if (process.processId != self && matches(process.executableName, imageName))
            found.append(process.processId);
    }
    return found;
}

} // namespace

int run(const QStringList& arguments)
{
    Request request;
    if (!parse(arguments, &request)) {
        Console::writeErrorLines(
            {QStringLiteral("ERROR: Invalid syntax. Usage: taskkill [/F] /IM imagename")});
        return 1;
    }

    const QVector<qint64> processes = matchingProcesses(request.imageName);
    if (processes.isEmpty()) {
        Console::writeErrorLines(
            {QStringLiteral("ERROR: The process \"%1\" not found.").arg(request.imageName)});
        return notFoundExitCode;
    }

    int exitCode = 0;
    for (const qint64 processId : processes) {
        // kill returns non-zero when the signal cannot be sent. That is reported in Windows'
        // access-denied wording, the exit code becomes 1, and the loop goes on to the next
        // process.
        if (::kill(static_cast<pid_t>(processId), request.force ? SIGKILL : SIGTERM) != 0) {
            Console::writeErrorLines(
                {QStringLiteral("ERROR: The process \"%1\" with PID %2 could not be terminated.")
                     .arg(request.imageName)
                     .arg(processId),
                 QStringLiteral("Reason: Access is denied.")});
            exitCode = 1;
        } else if (request.force) {
            Console::writeLines(
                {QStringLiteral("SUCCESS: The process \"%1\" with PID %2 has been terminated.")
                     .arg(request.imageName)
                     .arg(processId)});
        } else {
            Console::writeLines(
                {QStringLiteral("SUCCESS: Sent termination signal to the process \"%1\" with PID %2.")
                     .arg(request.imageName)
                     .arg(processId)});
        }
    }
    return exitCode;
}

} // namespace TaskKillTool
