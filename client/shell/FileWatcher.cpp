#include "FileWatcher.h"

#include <QDebug>
#include <QFileInfo>
#include <QStringList>

namespace {

const QString RecordTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
const int RecordFieldCount = 4;

QDateTime currentSecond()
{
    const QDateTime now = QDateTime::currentDateTime();
    return now.addMSecs(-now.time().msec());
}

} // namespace

FileWatcher::FileWatcher(QObject* parent)
    : QObject(parent), m_timer(this), m_watcher(this), m_startTime(currentSecond())
{
    setObjectName(QStringLiteral("FileWatcher"));
    connect(&m_timer, &QTimer::timeout, this, &FileWatcher::onTimerEvent);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &FileWatcher::onFileChanged);
}

bool FileWatcher::start(const QString& path, bool tsv, bool verbose)
{
    m_tsv = tsv;
    m_verbose = verbose;
    if (m_verbose)
        logInfo(QStringLiteral("Using filename '%1'").arg(path));

    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly)) {
        logCritical(QStringLiteral("Can't open file '%1'!").arg(path));
        return false;
    }
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    m_watcher.addPath(path);
    m_timer.start(PollIntervalMs);
    return true;
}

void FileWatcher::onFileChanged(QString)
{
    readNewLines();
}

void FileWatcher::onTimerEvent()
{
    readNewLines();
}

void FileWatcher::readNewLines()
{
    // A file rotated away and not back yet is opened again once it is.
    if (!m_file.isOpen() && !m_file.open(QIODevice::ReadOnly))
        return;
    const QFileInfo onDisk(m_file.fileName());
    // Emptied under us (the proxy's logs are at each start) or rotated away to a
    // new, shorter file: what the old file still held is read, then the path's
    // file from its start. (A new file that is already longer than what was read
    // of the old one cannot be told from it.)
    if (!onDisk.exists() || onDisk.size() < m_file.pos()) {
        readRemainingLines();
        m_file.close();
        m_partialLine.clear();
        if (!m_file.open(QIODevice::ReadOnly))
            return;
        // The change watcher drops a path whose file was replaced.
        if (!m_watcher.files().contains(m_file.fileName()))
            m_watcher.addPath(m_file.fileName());
    }
    readRemainingLines();
}

void FileWatcher::readRemainingLines()
{
    m_partialLine += m_file.readAll();
    int lineEnd;
    while ((lineEnd = m_partialLine.indexOf('\n')) >= 0) {
        QString line = QString::fromUtf8(m_partialLine.left(lineEnd));
        m_partialLine.remove(0, lineEnd + 1);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        // Records of blocked names carry whole seconds: two hits of one name within
        // a second are two identical lines, and each counts.
        if (!m_tsv && line == m_lastLine)
            continue;
        m_lastLine = line;
        processLine(line);
    }
}

void FileWatcher::processLine(const QString& line)
{
    if (m_tsv)
        processRecord(line);
    else
        emit lineReaded(line);
}

// A blocked-name record: "[date time]", client address, queried name, rule.
void FileWatcher::processRecord(const QString& line)
{
    const QStringList fields = line.split(QLatin1Char('\t'));
    QDateTime time;
    if (fields.size() == RecordFieldCount) {
        QString stamp = fields.at(0);
        stamp.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        time = QDateTime::fromString(stamp, RecordTimeFormat);
    }
    if (!time.isValid()) {
        logCritical(QStringLiteral("Can't process line (%1)").arg(line));
        return;
    }
    const bool isNew = time >= m_startTime;
    if (m_verbose) {
        logInfo(QStringList{isNew ? QStringLiteral("N") : QStringLiteral("P"),
                            QDateTime::currentDateTime().toString(RecordTimeFormat),
                            time.toString(RecordTimeFormat), fields.at(2)}
                    .join(QStringLiteral(" - ")));
    }
    if (isNew)
        emit lineReaded(fields.at(2));
}

void FileWatcher::logInfo(const QString& text) const
{
    qInfo().noquote() << objectName() + QStringLiteral(": ") + text;
}

void FileWatcher::logCritical(const QString& text) const
{
    qCritical().noquote() << objectName() + QStringLiteral(": ") + text;
}
