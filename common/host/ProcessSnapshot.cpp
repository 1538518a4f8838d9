/*
 * Lists live processes by walking the numeric folders of /proc, reading each one's state through
 * processStatus and its executable through the exe link. The file name of that link's target, or
 * the stat command name when the target is empty, becomes executableName.
 */
#include "host/ProcessSnapshot.h"

#include <QDir>
#include <QFileInfo>

namespace host {
namespace {

QString readImagePath(const QString& processFolder)
{
    QString target = QFileInfo(processFolder + QStringLiteral("/exe")).symLinkTarget();
    // The kernel marks an executable replaced on disk while it runs.
    const QString deletedMark = QStringLiteral(" (deleted)");
    // A target such as "/usr/bin/app (deleted)" is reported as "/usr/bin/app".
    if (target.endsWith(deletedMark))
        target.chop(deletedMark.size());
    return target;
}

} // namespace

QVector<ProcessEntry> takeProcessSnapshot()
{
    QVector<ProcessEntry> processes;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isNumber = false;
        const qint64 processId = entry.toLongLong(&isNumber);
        if (!isNumber)
            continue;
        const QString folder = QStringLiteral("/proc/") + entry;
        const std::optional<ProcessStatus> status = processStatus(processId);
        // A process that ended after the listing, or that has ended but was not yet reaped, is
        // left out.
        if (!status || status->ended)
            continue;

        ProcessEntry process;
        process.processId = processId;
        process.imagePath = readImagePath(folder);
        process.executableName = process.imagePath.isEmpty() ? QString::fromLocal8Bit(status->command.c_str())
                                                             : QFileInfo(process.imagePath).fileName();
        processes.append(process);
    }
    return processes;
}

} // namespace host
