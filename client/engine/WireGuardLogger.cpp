/*
 * Follows the tunnel library's binary log file and turns each record into a dated text line for
 * the client log. A file watcher and a one-second single-shot poll both lead to readLog(), which
 * reads what is new and hands it to parse(). setLogFile() must come first, because reading does
 * nothing while the file is closed. stopLog() closes the file and stops the poll, which ends both
 * paths until setLogFile() is called again.
 */
#include "WireGuardLogger.h"

#include <QDateTime>
#include <QDebug>
#include <QtEndian>

#include <cstring>

namespace {

void logInfo(const QString& text)
{
    qInfo().noquote() << QStringLiteral("WireGuardLogger: ") + text;
}

void logCritical(const QString& text)
{
    qCritical().noquote() << QStringLiteral("WireGuardLogger: ") + text;
}

} // namespace

WireGuardLogger::WireGuardLogger(QObject* parent) : QObject(parent), m_watcher(this), m_pollTimer(this)
{
    setObjectName(QStringLiteral("WireGuardLogger"));
    m_pollTimer.setSingleShot(true);
    m_pollTimer.setInterval(PollIntervalMs);
    // The poll restarts itself only while the file is open, so after stopLog() it lapses.
    connect(&m_pollTimer, &QTimer::timeout, this, [this] {
        if (!m_file.isOpen())
            return;
        readLog();
        m_pollTimer.start();
    });
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &WireGuardLogger::onFileChanged);
}

void WireGuardLogger::setLogFile(const QString& path)
{
    m_file.close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly)) {
        logCritical(QStringLiteral("Can't open file '%1'!").arg(path));
        return;
    }
    // The watcher follows one file at a time, so any earlier path is dropped before the new one is
    // added.
    const QStringList watched = m_watcher.files();
    if (!watched.isEmpty())
        m_watcher.removePaths(watched);
    m_watcher.addPath(path);
}

void WireGuardLogger::readLog()
{
    if (!m_file.isOpen())
        return;
    const QByteArray data = m_file.readAll();
    if (!data.isEmpty())
        parse(data);
}

void WireGuardLogger::stopLog()
{
    m_file.close();
    m_pollTimer.stop();
}

void WireGuardLogger::onFileChanged(QString path)
{
    logInfo(QStringLiteral("File '%1' changed").arg(path));
    readLog();
}

void WireGuardLogger::parse(const QByteArray& data)
{
    logInfo(QStringLiteral("============="));
    const char* bytes = data.constData();
    // A short buffer, a wrong magic or a negative count rejects the whole read.
    if (data.size() < HeaderSize || qFromLittleEndian<quint32>(bytes) != Magic ||
        qFromLittleEndian<qint32>(bytes + 4) < 0) {
        logCritical(QStringLiteral("Cannot read header!"));
        return;
    }
    m_recordCount = qFromLittleEndian<qint32>(bytes + 4);
    emit lineCount(m_recordCount);

    // The header may announce more records than the file holds yet.
    const int present = (data.size() - HeaderSize) / RecordSize;
    // Example: 1148 bytes give (1148 - 8) / 520 = 2 whole records, so a header count of 5 shows
    // only 2.
    const int count = qMin(m_recordCount, present);
    for (int i = 0; i < count; ++i)
        emit lineReaded(recordLine(bytes + HeaderSize + i * RecordSize));

    // Reads on at once and restarts the poll, so records written after this read are still picked
    // up if the watcher stays quiet.
    if (m_file.isOpen()) {
        readLog();
        m_pollTimer.start();
    }
}

QString WireGuardLogger::recordLine(const char* record)
{
    const qint64 nanoseconds = qFromLittleEndian<qint64>(record);
    const char* text = record + 8;
    const int length = int(strnlen(text, TextSize));
    // The integer division drops the part of a second: 2500000000 ns gives 2 s.
    const QString time = QDateTime::fromSecsSinceEpoch(nanoseconds / 1000000000)
                             .toLocalTime()
                             .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return time + QLatin1Char(' ') + QString::fromUtf8(text, length);
}
