#pragma once

#include <QString>

// One of the proxy's log files. Every line is appended on its own and the file
// closed again, so readers see it at once and lines survive a killed process.
class ProxyLog
{
public:
    // An empty path writes nowhere.
    explicit ProxyLog(const QString& path);

    void write(const QString& line) const;
    // "[yyyy-MM-dd hh:mm:ss]" of the current local time, as every line starts.
    static QString timeStamp();

private:
    QString m_path;
};
