/*
 * Keeps every Qt log message in one list shared by all LogCapture objects, guarded by a mutex
 * because messages can come from any thread. Construction empties the list and installs the
 * handler; destruction puts the previous handler back.
 */
#include "LogCapture.h"

#include <QMutex>
#include <QMutexLocker>
#include <QVector>

namespace {

struct Entry
{
    QtMsgType type;
    QString text;
};

QMutex entriesMutex;
QVector<Entry> entries;

} // namespace

LogCapture::LogCapture()
{
    // Clearing first drops what an earlier capture left in the shared list.
    clear();
    m_previous = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
}

// Only stores the message: it is not passed on to the previous handler, so captured lines are not
// printed.
void LogCapture::handler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    QMutexLocker locker(&entriesMutex);
    entries.append({type, message});
}

QStringList LogCapture::lines() const
{
    QMutexLocker locker(&entriesMutex);
    QStringList result;
    for (const Entry& entry : qAsConst(entries))
        result.append(entry.text);
    return result;
}

// Counts entries of this type whose text equals text exactly, with no partial match.
int LogCapture::count(QtMsgType type, const QString& text) const
{
    QMutexLocker locker(&entriesMutex);
    int n = 0;
    for (const Entry& entry : qAsConst(entries))
        n += (entry.type == type && entry.text == text) ? 1 : 0;
    return n;
}

int LogCapture::count(QtMsgType type, const QRegularExpression& pattern) const
{
    QMutexLocker locker(&entriesMutex);
    int n = 0;
    for (const Entry& entry : qAsConst(entries))
        n += (entry.type == type && pattern.match(entry.text).hasMatch()) ? 1 : 0;
    return n;
}

void LogCapture::clear()
{
    QMutexLocker locker(&entriesMutex);
    entries.clear();
}
