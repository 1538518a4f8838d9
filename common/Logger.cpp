/*
 * Sends every Qt message of the process to one log file. instance() builds the single Logger with
 * the kind from setProgramKind and calls initialize. initialize creates the log folder, prunes old
 * files, sets the line pattern and opens the file, and only then installs the static handler. The
 * handler passes each message to writeMessage, which formats, writes and flushes it under the
 * mutex, copies it to standard output for helpers and emits logMessageAdded. A failed initialize
 * installs nothing, and a later instance() call tries again.
 */
#include "Logger.h"

#include "ApplicationPaths.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

#include <atomic>

namespace {

// Read once, when instance() first builds the Logger; later changes have no effect.
std::atomic<Logger::ProgramKind> programKind{Logger::ProgramKind::Client};
// The Logger the message handler writes through; set when the handler is installed.
std::atomic<Logger*> installedLogger{nullptr};

} // namespace

void Logger::setProgramKind(ProgramKind kind)
{
    programKind = kind;
}

Logger* Logger::instance()
{
    // Created once and never deleted, so the handler's pointer stays usable until exit.
    static Logger* const logger = new Logger(programKind);
    logger->initialize();
    return logger;
}

Logger::Logger(ProgramKind kind) : m_kind(kind)
{
    setObjectName(QStringLiteral("Logger"));
}

bool Logger::initialize()
{
    QMutexLocker locker(&m_mutex);
    // After a success, repeat calls return at once; after a failure, the whole sequence runs
    // again.
    if (m_initialized)
        return true;

    QDir folder;
    if (!enterLogFolder(baseFolder(), folder))
        return false;
    removeOldLogFiles(folder);
    m_ignoredFragments = QStringList{QStringLiteral("Retrying to obtain clipboard.")};
    m_fileName = currentFileName();
    // The line pattern is the time, a tab, the message type, a tab and the text; writeMessage
    // formats each line with it.
    qSetMessagePattern(
        QStringLiteral("%{time %1}\t%{type}%2%{message}").arg(m_lineTimeFormat, QStringLiteral("\t")));
    return openLogFile(folder);
}

bool Logger::isInitialized() const
{
    QMutexLocker locker(&m_mutex);
    return m_initialized;
}

QString Logger::logFolder() const
{
    QMutexLocker locker(&m_mutex);
    return m_logFolderPath;
}

QString Logger::fileName() const
{
    QMutexLocker locker(&m_mutex);
    return m_initialized ? m_fileName : QString();
}

QString Logger::bannerText(const QString& text)
{
    return QStringLiteral("========== %1 ==========").arg(text.toUpper());
}

void Logger::qmlLog(const QString& objectName, const QString& message)
{
    qInfo().noquote().nospace() << objectName << ": " << message;
}

QString Logger::baseFolder() const
{
    // Client logs go to the "logs" folder below the user data path. Helpers write into the shared
    // data path itself, which "./" names.
    return m_kind == ProgramKind::Client ? ApplicationPaths::userDataPath() : ApplicationPaths::dataPath();
}

QString Logger::logFolderName() const
{
    return m_kind == ProgramKind::Client ? QStringLiteral("logs") : QStringLiteral("./");
}

QString Logger::currentFileName() const
{
    if (m_kind == ProgramKind::Client)
        return QStringLiteral("%1-app.%2").arg(m_startTime.toString(m_fileTimeFormat), m_extension);
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).baseName();
    return QStringLiteral("%1.%2").arg(program, m_extension);
}

// Creates the log folder below `base` when missing and points `dir` at it. These
// failures are reported through Qt's default output: no handler is installed yet.
bool Logger::enterLogFolder(const QString& base, QDir& dir) const
{
    const QString folderName = logFolderName();
    dir.setPath(base);
    // An empty base folder would put the log into the current folder.
    const bool haveBase = !base.isEmpty();
    if (haveBase && !dir.exists(folderName))
        dir.mkpath(folderName);
    if (!haveBase || !dir.exists(folderName)) {
        qWarning().noquote() << QStringLiteral("%1: Log folder does not exists or cannot be created: %2, %3")
                                    .arg(objectName(), base, folderName);
        return false;
    }
    if (!dir.cd(folderName)) {
        qWarning().noquote() << QStringLiteral("%1: Cannot change path to log folder: %2, %3")
                                    .arg(objectName(), base, folderName);
        return false;
    }
    return true;
}

// Keeps the newest log files so that, with the file about to be opened, at most
// m_maxLogFiles remain. Only names whose complete suffix is the log extension count.
void Logger::removeOldLogFiles(const QDir& folder) const
{
    const QFileInfoList files = folder.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Time);
    int counted = 0;
    // QDir::Time lists the newest first. With ten allowed, the nine newest log files stay and the
    // rest are removed, leaving room for the file about to open. "a.old.log" has the complete
    // suffix "old.log" and is left alone.
    for (const QFileInfo& file : files) {
        if (file.completeSuffix() != m_extension)
            continue;
        if (++counted >= m_maxLogFiles)
            QFile::remove(file.absoluteFilePath());
    }
}

bool Logger::openLogFile(const QDir& folder)
{
    m_file.setFileName(folder.absolutePath() + QLatin1Char('/') + m_fileName);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        qWarning().noquote()
            << QStringLiteral("%1: Cannot open log file: %2").arg(objectName(), m_file.fileName());
        return false;
    }
    m_stream.setDevice(&m_file);
    m_initialized = true;
    // The pointer is stored before the handler is installed, so the handler never runs without a
    // Logger to write to.
    installedLogger = this;
    qInstallMessageHandler(handleMessage);
    m_logFolderPath = folder.absolutePath();
    return true;
}

void Logger::handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (Logger* logger = installedLogger.load())
        logger->writeMessage(type, context, message);
}

void Logger::writeMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // A message that is blank after collapsing whitespace writes nothing. Otherwise the collapsed
    // text is written, so a multi-line message stays on one line.
    const QString text = message.simplified();
    if (text.isEmpty())
        return;

    QMutexLocker locker(&m_mutex);
    // Ignored fragments are matched against the uncollapsed message.
    if (isIgnored(message))
        return;
    const QString line = qFormatLogMessage(type, context, text);
    m_stream << line << '\n';
    // Flushing after every line puts each line in the file at once.
    m_stream.flush();
    if (m_kind == ProgramKind::Helper) {
        static QTextStream standardOutput(stdout);
        standardOutput << line << '\n';
        standardOutput.flush();
    }
    emit logMessageAdded(line);
}

bool Logger::isIgnored(const QString& message) const
{
    for (const QString& fragment : m_ignoredFragments) {
        if (message.contains(fragment))
            return true;
    }
    return false;
}
