#pragma once

#include <QFile>
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

// Copies the tunnel library's binary ring log ("log.bin") into the client log:
// a header (magic 0x0BADBABE, record count) followed by fixed 520-byte records of
// a nanosecond time stamp and 512 bytes of zero-ended UTF-8 text.
class WireGuardLogger : public QObject
{
    Q_OBJECT

public:
    static constexpr quint32 Magic = 0x0BADBABE;
    static constexpr int HeaderSize = 8;
    static constexpr int TextSize = 512;
    static constexpr int RecordSize = 8 + TextSize;
    static constexpr int PollIntervalMs = 1000;

    explicit WireGuardLogger(QObject* parent = nullptr);

    void setLogFile(const QString& path);
    void readLog();
    void stopLog();

signals:
    void lineCount(int lineCount);
    void lineReaded(QString line);

public slots:
    void onFileChanged(QString path);

protected:
    void parse(const QByteArray& data);

private:
    static QString recordLine(const char* record);

    QFile m_file;
    QFileSystemWatcher m_watcher;
    // One poll at a time: every parse restarts it rather than adding another.
    QTimer m_pollTimer;
    int m_recordCount = 0;
};
