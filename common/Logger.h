#pragma once

#include <QDateTime>
#include <QFile>
#include <QObject>
#include <QRecursiveMutex>
#include <QStringList>
#include <QTextStream>

class QDir;

// Routes every Qt log message of the process into one log file, one line per
// message, and republishes each written line through logMessageAdded.
// One instance per process, created by instance() and kept until exit.
class Logger : public QObject
{
    Q_OBJECT

public:
    // The client keeps a new file per start in its user data folder; the helper
    // programs (DNS helper, adapter tool) append to "<program>.log" in the shared
    // data folder and copy every line to standard output.
    enum class ProgramKind { Client, Helper };

    // Chooses the program kind; takes effect only before the first instance() call.
    static void setProgramKind(ProgramKind kind);

    // The process-wide Logger. Every call retries a failed initialization.
    static Logger* instance();

    // True when the log file is open and the message handler installed.
    bool initialize();
    bool isInitialized() const;
    // Absolute path of the log folder; empty until initialized.
    QString logFolder() const;
    // Name of the current log file inside the log folder; empty until initialized.
    QString fileName() const;

    static QString bannerText(const QString& text);

    Q_INVOKABLE void qmlLog(const QString& objectName, const QString& message);

signals:
    void logMessageAdded(const QString& message);

private:
    explicit Logger(ProgramKind kind);

    static void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);
    void writeMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);
    bool isIgnored(const QString& message) const;

    QString baseFolder() const;
    QString logFolderName() const;
    QString currentFileName() const;
    bool enterLogFolder(const QString& base, QDir& dir) const;
    void removeOldLogFiles(const QDir& folder) const;
    bool openLogFile(const QDir& folder);

    const ProgramKind m_kind;
    const int m_maxLogFiles = 10;
    QFile m_file;
    QString m_fileName;
    const QString m_lineTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    QString m_logFolderPath;
    const QString m_extension = QStringLiteral("log");
    const QString m_fileTimeFormat = QStringLiteral("yyyy-MM-dd_hh-mm-ss");
    const QDateTime m_startTime = QDateTime::currentDateTime();
    bool m_initialized = false;

    QTextStream m_stream;
    QStringList m_ignoredFragments;
    // Serializes initialization and every written line with its signal, so that
    // lines from several threads stay whole and reach receivers in file order.
    // Recursive, because Qt may log from inside a signal emission.
    mutable QRecursiveMutex m_mutex;
};
