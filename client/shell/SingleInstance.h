#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

// One client per user session. The first instance holds a lock file and listens
// on a local socket named after the instance id; a later start finds the lock,
// hands its message to the first instance over that socket and ends. A lock whose
// holder died is taken over, because QLockFile recognizes its process as gone.
// Both live in the session's runtime folder ($XDG_RUNTIME_DIR, else a per-user
// folder below the temporary folder).
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultTimeoutMs = 5000;

    explicit SingleInstance(const QString& id, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Becomes the first instance, or hands message to the running one. Returns
    // true for the first instance. Keeps trying for timeoutMs, so that a start
    // that meets an instance on its way out becomes the first instance itself.
    bool start(const QString& message, int timeoutMs = DefaultTimeoutMs);
    bool isPrimary() const { return m_server != nullptr; }

    // Where the lock file and the socket of an id lie.
    static QString lockFilePath(const QString& id);
    static QString socketPath(const QString& id);

signals:
    void messageReceived(const QString& message);

private:
    bool becomePrimary();
    bool sendMessage(const QString& message, int timeoutMs);
    void onNewConnection();
    static QString runtimeFolder();
    static QString fileStem(const QString& id);

    const QString m_id;
    QLockFile m_lock;
    QLocalServer* m_server = nullptr;
};
