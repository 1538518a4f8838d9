/*
 * Each write opens the file for appending, adds one UTF-8 line and closes it; if the file cannot
 * be opened, the line is dropped silently.
 */
#include "ProxyLog.h"

#include <QDateTime>
#include <QFile>

ProxyLog::ProxyLog(const QString& path) : m_path(path) {}

void ProxyLog::write(const QString& line) const
{
    if (m_path.isEmpty())
        return;
    QFile file(m_path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write((line + QLatin1Char('\n')).toUtf8());
}

QString ProxyLog::timeStamp()
{
    return QLatin1Char('[') + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
           QLatin1Char(']');
}
