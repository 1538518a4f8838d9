#pragma once

#include <QObject>

class PingContext;

// One ICMP echo request through the system's asynchronous ICMP helper.
// finished() comes exactly once per start(), never from inside start().
class PingWin : public QObject
{
    Q_OBJECT

public:
    explicit PingWin(QObject* parent = nullptr);

    // address: dotted IPv4 text.
    void start(const QString& address, quint32 timeoutMs);

public slots:
    // Disconnects every receiver: a late result then reaches nobody.
    void kill();

signals:
    // value: the round trip in milliseconds when success is true, else 0.
    void finished(bool success, uint value);

private slots:
    void callBackFinished(bool success, uint value);

private:
    static void completionRoutine(void* context);
    static void reportReply(PingContext* context);
};
