#include "host/ProcessSnapshot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace host {
namespace {

struct ProcessStat
{
    QString command;
    char state = '\0';
};

// /proc/PID/stat is "PID (COMMAND) STATE ..."; the command may itself contain
// blanks and parentheses, so it ends at the last ')'.
bool readStat(const QString& processFolder, ProcessStat* stat)
{
    QFile file(processFolder + QStringLiteral("/stat"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = file.readAll();
    const int open = line.indexOf('(');
    const int close = line.lastIndexOf(')');
    if (open < 0 || close < open || close + 2 >= line.size())
        return false;
    stat->command = QString::fromLocal8Bit(line.mid(open + 1, close - open - 1));
    stat->state = line.at(close + 2);
    return true;
}

QString readImagePath(const QString& processFolder)
{
    QString target = QFileInfo(processFolder + QStringLiteral("/exe")).symLinkTarget();
    // The kernel marks an executable replaced on disk while it runs.
    const QString deletedMark = QStringLiteral(" (deleted)");
    if (target.endsWith(deletedMark))
        target.chop(deletedMark.size());
    return target;
}

bool isEnded(const ProcessStat& stat)
{
    return stat.state == 'Z' || stat.state == 'X';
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
        ProcessStat stat;
        if (!readStat(folder, &stat) || isEnded(stat))
            continue;

        ProcessEntry process;
        process.processId = processId;
        process.imagePath = readImagePath(folder);
        process.executableName = process.imagePath.isEmpty() ? stat.command
                                                             : QFileInfo(process.imagePath).fileName();
        processes.append(process);
    }
    return processes;
}

bool isProcessRunning(qint64 processId)
{
    if (processId <= 0)
        return false;
    ProcessStat stat;
    return readStat(QStringLiteral("/proc/%1").arg(processId), &stat) && !isEnded(stat);
}

} // namespace host
