#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>

class PingWin;

// Pings a batch of server addresses at once and reports them fastest first.
// Every request ends within the time-out, so a batch takes about one time-out
// however many addresses it has. Batches that overlap end together.
class MultiPing : public QObject
{
    Q_OBJECT

public:
    // The value recorded for an address that did not answer.
    static constexpr uint failureValue = 100000;
    static constexpr quint32 timeoutMs = 1000;

    explicit MultiPing(QObject* parent = nullptr);
    ~MultiPing() override;

public slots:
    // Starts a new batch: the log starts empty.
    void sendRequest(const QStringList& list);
    // Adds one address to the running batch.
    void sendRequest(const QString& ip);

signals:
    // Once per address when the batch ends, by value then address; the value
    // is cut to 16 bits, so the failure value arrives as 100000 modulo 65536.
    void requestFinished(QString ip, ushort value);
    // After the last of them, with "address:value" entries in answer order.
    void lastRequestFinished(QStringList data);

private:
    void startPing(const QString& ip);
    void onPingFinished(PingWin* ping, const QString& ip, bool success, uint value);
    void finishBatch();

    // The running pings; a batch of a whole server list has thousands, so each
    // answer finds its own in constant time.
    QHash<PingWin*, QString> m_pending;
    QList<QPair<uint, QString>> m_results;
    QStringList m_log;
};
