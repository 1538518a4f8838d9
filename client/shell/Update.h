#pragma once

#include <QObject>
#include <QPointer>

class QProcess;

// Asks the installer's maintenance tool in the application folder whether a
// newer version exists, and starts it in update mode on request.
class Update : public QObject
{
    Q_OBJECT

public:
    // A check that runs longer is ended; its output is not used.
    static constexpr int checkTimeoutMs = 20000;

    explicit Update(QObject* parent = nullptr);
    // Tests: another tool and time-out.
    Update(const QString& toolPath, int timeoutMs, QObject* parent = nullptr);

    // <application folder>/maintenancetool.exe, in native separators.
    static QString defaultToolPath();

    // Starts a check in the background; the answer is newVersionIsAvailable.
    void check();
    // Starts the tool detached in update mode; the client quits right after.
    bool startUpdate();
    void disable() { m_enabled = false; }
    bool isEnabled() const { return m_enabled; }
    bool isChecking() const { return !m_process.isNull(); }

    // Reads the tool's update list into the first version it names for this
    // product ("" for none); false, with a warning, when it is no XML at all.
    static bool readUpdateList(const QByteArray& toolOutput, QString* newVersion);

signals:
    // The newer version, or "" when there is none.
    void newVersionIsAvailable(const QString& newVersion);
    void appUpdated();

public slots:
    void checkForUpdatesProcessFinished();

private:
    static void logInfo(const QString& message);
    static void logWarning(const QString& message);

    const QString m_toolPath;
    const int m_timeoutMs;
    bool m_enabled = true;
    QPointer<QProcess> m_process;
};
