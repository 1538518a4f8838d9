#pragma once

#include <QObject>
#include <QProcess>
#include <QStringList>

// One child process at a time, reported as one success or failure signal.
class ChildProcess : public QObject
{
    Q_OBJECT

public:
    explicit ChildProcess(QObject* parent = nullptr);
    // Waits up to 10 s for a running process to finish, without a signal: the
    // owner that wants to hear of the end waits itself first.
    ~ChildProcess() override;

    // Starts program; a process still running from the previous start is killed first.
    void start(const QString& program, const QStringList& arguments);
    // Waits up to 10 s for a running process to finish; processFinished() comes
    // before this returns. For owners without an event loop.
    void waitForFinished();

    // Runs program in a fresh process and waits up to 30 s. With readOutput, returns
    // its standard output split at "\n", empty pieces kept; otherwise an empty list.
    static QStringList run(const QString& program, const QStringList& arguments, bool readOutput);

signals:
    // Success is a normal exit with code 0. Not emitted when the program fails to start.
    void processFinished(bool success);

public slots:
    void onErrorOccurred(QProcess::ProcessError error);
    void onFinished(int exitCode, QProcess::ExitStatus exitStatus);

private:
    static QString errorText(QProcess::ProcessError error);

    QProcess m_process;
};
