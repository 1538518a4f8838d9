#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

// Follows a growing log file and hands on each new line once: on every change
// notice and once a second, it reads what was added (a line like the one before
// it is left out). In TSV mode it reads the DNS proxy's blocked-name records and
// hands on the queried name of each record written since the watcher was made,
// every record, repeated ones included.
class FileWatcher : public QObject
{
    Q_OBJECT

public:
    static constexpr int PollIntervalMs = 1000;

    explicit FileWatcher(QObject* parent = nullptr);

    // False (with a critical line) when the file cannot be opened.
    bool start(const QString& path, bool tsv, bool verbose);

signals:
    void lineReaded(QString line);

public slots:
    void onFileChanged(QString path);
    void onTimerEvent();

private:
    void readNewLines();
    // Hands on the whole lines from the read position to the file's end.
    void readRemainingLines();
    void processLine(const QString& line);
    void processRecord(const QString& line);
    void logInfo(const QString& text) const;
    void logCritical(const QString& text) const;

    QFile m_file;
    QTimer m_timer;
    QFileSystemWatcher m_watcher;
    // Bytes after the last line end: a line the writer has not finished yet.
    QByteArray m_partialLine;
    QString m_lastLine;
    // Whole seconds, like the records' time stamps.
    const QDateTime m_startTime;
    bool m_tsv = false;
    bool m_verbose = false;
};
