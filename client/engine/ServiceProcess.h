#pragma once

#include <QObject>
#include <QStringList>

// A handle on one program that the runner service runs for the client, known by
// the process name the service reports ("killswitch", "dns", "openvpn", ...).
// Requests become command lines; the service's started and finished lines for
// that name become signals, and so does the service's refusal of a start.
class ServiceProcess : public QObject
{
    Q_OBJECT

public:
    enum State { NotRunning = 0, StartRequested = 1, Running = 2 };

    explicit ServiceProcess(const QString& name, QObject* parent = nullptr);

    virtual void start(const QString& command);
    virtual void stop(const QString& command);

    // Runs the program (first element) with the other elements as arguments;
    // every element travels in double quotes.
    void startProgram(const QStringList& programAndArguments);
    void kill();

    QString name() const { return m_name; }
    int state() const { return m_state; }
    // The id of the process from the last started line; 0 before one came.
    qint64 processId() const { return m_processId; }

signals:
    void error(int error);
    void finished(int state);
    void started();
    // The requested start did not happen: the service refused it with reason.
    void failed(QString reason);

public slots:
    void onProcessOutput(QString output);
    void onRequestFailed(QString command, QString message);

private:
    const QString m_name;
    int m_state = NotRunning;
    QString m_startCommand;
    qint64 m_processId = 0;
};
