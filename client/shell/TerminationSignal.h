#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT into a Qt signal on the GUI thread, so that ending
// the client from outside (a session logout, a test) takes the same way out as
// the tray's Quit. One instance per process.
class TerminationSignal : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignal(QObject* parent = nullptr);
    ~TerminationSignal() override;

signals:
    void received();

private:
    static void handle(int signalNumber);
    void onReadable();

    QSocketNotifier* m_notifier = nullptr;
};
