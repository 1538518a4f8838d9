#pragma once

#include "ServiceProcess.h"

#include <QStringList>
#include <QTimer>

// A ServiceProcess whose runs never overlap: a start asked for while an earlier
// run is still going waits for that run's end. The runner service would run both
// at once, and the later request could then finish first, which for the kill
// switch tool or the DNS helper leaves the machine in the older state.
class SerialServiceProcess : public ServiceProcess
{
    Q_OBJECT

public:
    // A run that neither finishes nor is refused within runTimeoutMs (the link to
    // the service is down) counts as failed, so the runs after it are not held up.
    SerialServiceProcess(const QString& name, int runTimeoutMs, QObject* parent = nullptr);

    void start(const QString& command) override;

    // No run going and none waiting.
    bool isIdle() const { return !m_running && m_waiting.isEmpty(); }

private:
    void onRunEnded();
    void onRunTimeout();

    QStringList m_waiting;
    QTimer m_runTimer;
    bool m_running = false;
};
