/*
 * Runs the stunnel wrapper as a child process. start writes a configuration from a template
 * resource with the host filled in, then launches the program with that file as its argument. The
 * merged output of the process is watched for the success text; once it is seen, the configuration
 * is deleted and started(true) is emitted. stop closes a running process, waits up to
 * StopTimeoutMs and removes any configuration still on disk. start always stops first, so one
 * object runs at most one wrapper.
 */
#include "Stunnel.h"

#include "ApplicationPaths.h"
#include "EngineResources.h"
#include "Utils.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace {

const QString TemplatePath =
    QStringLiteral(":/resources/config/stunnel/%1").arg(QStringLiteral("stunnel.conf"));
const QString ReadyText = QStringLiteral("Configuration successful");

// The host ends up in a configuration line of its own: anything but a host name
// or an address could add directives to it.
bool isPlainHost(const QString& host)
{
    static const QRegularExpression plainHost(QStringLiteral("^[A-Za-z0-9.:-]+$"));
    return plainHost.match(host).hasMatch();
}

} // namespace

Stunnel::Stunnel(QObject* parent) : QObject(parent), m_process(this)
{
    EngineResources::initialize();
    setObjectName(QStringLiteral("Stunnel"));
    // Merged channels put the log and the errors on one stream, so onReadyRead sees the success
    // text whichever channel carries it.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    connect(&m_process, &QProcess::readyRead, this, &Stunnel::onReadyRead);
    connect(&m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &Stunnel::onFinished);
}

Stunnel::~Stunnel()
{
    stop();
}

bool Stunnel::start(const QString& host)
{
    // Stopping first ends any earlier wrapper and deletes its configuration before a new one is
    // written to the same path.
    stop();
    if (!writeConfig(host))
        return false;

    m_process.start(programPath(), {configFilePath()}, QIODevice::ReadWrite);
    logInfo(QStringLiteral("Process started with args: '%1', '%2'").arg(programPath(), configFilePath()));
    return true;
}

void Stunnel::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        logInfo(QStringLiteral("Stop process"));
        // close kills the process, and waitForFinished then blocks for up to StopTimeoutMs, so the
        // file is not removed while the process may still hold it.
        m_process.close();
        m_process.waitForFinished(StopTimeoutMs);
    }
    // A wrapper that never became ready leaves its configuration behind.
    removeConfig();
}

QString Stunnel::programPath()
{
    return QDir::toNativeSeparators(
        QStringLiteral("%1/stunnel/bin/%2")
            .arg(QCoreApplication::applicationDirPath(), Utils::executableName(QStringLiteral("stunnel"))));
}

QString Stunnel::configFilePath()
{
    const QString folder = ApplicationPaths::configPath();
    // An empty configuration folder yields an empty path rather than a file name at the root.
    return folder.isEmpty() ? QString() : QDir::toNativeSeparators(folder + QStringLiteral("/stunnel.conf"));
}

void Stunnel::onReadyRead()
{
    const QString output = QString::fromLocal8Bit(m_process.readAll());
    // Only a chunk that contains the success text matters; any other output is dropped here.
    if (!output.contains(ReadyText))
        return;
    logInfo(ReadyText);
    // The wrapper has read its configuration by now, so the file is removed at once rather than
    // left on disk while the tunnel runs.
    removeConfig();
    emit started(true);
}

void Stunnel::onFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    logInfo(QStringLiteral("Process finished with exit code '%1' and status '%2'")
                .arg(exitCode)
                .arg(int(exitStatus)));
}

bool Stunnel::writeConfig(const QString& host)
{
    QFile resource(TemplatePath);
    if (!resource.open(QIODevice::ReadOnly)) {
        logWarning(QStringLiteral("Can't open stunnel resource file!"));
        return false;
    }
    // Both a missing template and a refused host return false before any file is touched.
    if (!isPlainHost(host)) {
        logWarning(QStringLiteral("Refused host name that is not a plain name or address"));
        return false;
    }
    QString text = QString::fromUtf8(resource.readAll());
    text.replace(QStringLiteral("<HOSTNAME>"), host);
    text.replace(QStringLiteral("<ADVANCED_OPTIONS>"), QString());

    // Any old file is removed and the folder created before writing; Truncate also empties a file
    // that the remove could not delete.
    QFile::remove(configFilePath());
    Utils::ensureFolder(ApplicationPaths::configPath());
    QFile file(configFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate)) {
        logWarning(QStringLiteral("Can't open file '%1' for writing!").arg(file.fileName()));
        return false;
    }
    // Set before writing, so the removal below, or a later stop, deletes even a partly written
    // file.
    m_configWritten = true;
    QTextStream stream(&file);
    stream << text;
    stream.flush();
    file.close();
    // A write error or an empty result deletes the file, and start returns false.
    if (file.error() != QFileDevice::NoError || file.size() == 0) {
        removeConfig();
        return false;
    }
    return true;
}

void Stunnel::removeConfig()
{
    if (!m_configWritten)
        return;
    // Cleared before the removal, so repeated stop calls try the deletion only once.
    m_configWritten = false;
    QFile::remove(configFilePath());
}

void Stunnel::logInfo(const QString& text) const
{
    qInfo().noquote() << objectName() + QStringLiteral(": ") + text;
}

void Stunnel::logWarning(const QString& text) const
{
    qWarning().noquote() << objectName() + QStringLiteral(": ") + text;
}
