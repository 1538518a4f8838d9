#pragma once

#include <QRegularExpression>
#include <QStringList>
#include <QtGlobal>

// Collects every Qt log message of this process while it lives, so tests can
// look for lines without failing on the ones they do not care about.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();

    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const;
    int count(QtMsgType type, const QString& text) const;
    int count(QtMsgType type, const QRegularExpression& pattern) const;
    bool contains(QtMsgType type, const QString& text) const { return count(type, text) > 0; }
    void clear();

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QtMessageHandler m_previous;
};
