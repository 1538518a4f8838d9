#pragma once

// Waits that keep the event loop running and end the moment the awaited signal
// has made the condition true. A polling wait (QTest::qWaitFor) sleeps between
// event passes, so every exchange of the client under test would wait for the
// bench while the raw programs it is compared with do not.

#include <QEventLoop>
#include <QObject>
#include <QProcess>
#include <QTimer>

template <typename Sender, typename Signal, typename Condition>
bool waitForSignalCondition(const Sender* sender, Signal signal, Condition condition, int timeoutMs)
{
    if (condition())
        return true;
    QEventLoop loop;
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    QObject::connect(sender, signal, &loop, [&] {
        if (condition())
            loop.quit();
    });
    loop.exec();
    return condition();
}

// Waits until the process has printed text, or has ended.
inline bool waitForProcessOutput(QProcess& process, const QByteArray& text, int timeoutMs)
{
    QByteArray output;
    auto seen = [&] {
        output += process.readAll();
        return output.contains(text) || process.state() == QProcess::NotRunning;
    };
    QEventLoop loop;
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::readyRead, &loop, [&] {
        if (seen())
            loop.quit();
    });
    QObject::connect(&process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), &loop,
                     &QEventLoop::quit);
    if (!seen())
        loop.exec();
    seen();
    return output.contains(text);
}
