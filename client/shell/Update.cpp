/*
 * Runs the maintenance tool with "--checkupdates" as a child process, reads its merged output when
 * it exits normally, and turns an XML update list into newVersionIsAvailable. Only one check runs
 * at a time. m_process is set while a check runs and cleared when it finishes or fails to start. A
 * timer kills a tool that runs past the time-out. startUpdate launches the tool detached with
 * "--updater".
 */
#include "Update.h"

#include "Brand.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QXmlStreamReader>

Update::Update(QObject* parent) : Update(defaultToolPath(), checkTimeoutMs, parent) {}

Update::Update(const QString& toolPath, int timeoutMs, QObject* parent)
    : QObject(parent), m_toolPath(toolPath), m_timeoutMs(timeoutMs)
{
    setObjectName(QStringLiteral("Update"));
    // A missing tool disables both checking and updating for this object.
    if (!QFileInfo::exists(m_toolPath)) {
        m_enabled = false;
        logWarning(QStringLiteral("Disabled, '%1' does not exist").arg(QFileInfo(m_toolPath).fileName()));
    }
}

QString Update::defaultToolPath()
{
    return QDir::toNativeSeparators(QStringLiteral("%1/%2").arg(QCoreApplication::applicationDirPath(),
                                                                QStringLiteral("maintenancetool.exe")));
}

void Update::check()
{
    if (!m_enabled || isChecking())
        return;
    m_process = new QProcess(this);
    // The channels are merged, so the answer is found whichever channel the tool writes to.
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    connect(m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &Update::checkForUpdatesProcessFinished);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Other errors, such as a crash, still end with finished, which handles them.
        // FailedToStart brings no finished, so the process is deleted here; the guarded pointer
        // then becomes null, which ends isChecking.
        if (error != QProcess::FailedToStart)
            return;
        logWarning(QStringLiteral("Cannot start the maintenance tool: %1").arg(m_process->errorString()));
        m_process->deleteLater();
    });
    // The timer holds its own guarded pointer, so once the process is deleted it is null and the
    // timer does nothing.
    QPointer<QProcess> process = m_process;
    QTimer::singleShot(m_timeoutMs, this, [process] {
        if (process && process->state() != QProcess::NotRunning) {
            logWarning(QStringLiteral("The maintenance tool does not answer, stopped"));
            // kill leads to finished with a crash exit, and that output is dropped.
            process->kill();
        }
    });
    m_process->start(m_toolPath, {QStringLiteral("--checkupdates")});
}

void Update::checkForUpdatesProcessFinished()
{
    if (!m_process)
        return;
    QProcess* process = m_process;
    // Cleared before the output is read, so isChecking is false from here on. deleteLater keeps
    // the object usable until control returns to the event loop.
    m_process = nullptr;
    process->deleteLater();
    // A killed or failing tool's output is not an answer.
    if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0)
        return;

    const QByteArray output = process->readAll();
    // Known plain-text answers are handled before any XML parsing.
    if (output.contains("There are currently no updates available"))
        return;
    const QByteArray noSources = "Cannot retrieve remote tree No package sources set for this application..";
    if (output.contains(noSources)) {
        logInfo(QString::fromUtf8(noSources));
        return;
    }
    QString version;
    if (readUpdateList(output, &version))
        emit newVersionIsAvailable(version);
}

bool Update::readUpdateList(const QByteArray& toolOutput, QString* newVersion)
{
    QXmlStreamReader reader(toolOutput);
    QStringList versions;
    bool hasRoot = false;
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Any start element marks a root. Only "update" elements that name this product and have a
        // non-empty version are collected.
        hasRoot = true;
        const QXmlStreamAttributes attributes = reader.attributes();
        const QString version = attributes.value(QLatin1String("version")).toString();
        if (reader.name() == QLatin1String("update") &&
            attributes.value(QLatin1String("name")) == Brand::productName() && !version.isEmpty())
            versions.append(version);
    }
    if (reader.hasError()) {
        // Output with no element at all, such as plain text, fails here.
        if (!hasRoot)
            logWarning(QStringLiteral("The document does not have a root element"));
        else
            logWarning(QStringLiteral("Failed to parse updates XML: %1 at line %2 column %3")
                           .arg(reader.errorString())
                           .arg(reader.lineNumber())
                           .arg(reader.columnNumber()));
        return false;
    }
    *newVersion = versions.value(0);
    // value(0) gives "" for an empty list, which still counts as a readable answer, so check emits
    // "" in that case.
    if (newVersion->isEmpty())
        logInfo(QStringLiteral("There are currently no updates available"));
    else
        logInfo(QStringLiteral("New version is available for%1:%2").arg(Brand::productName(), *newVersion));
    return true;
}

bool Update::startUpdate()
{
    if (!m_enabled)
        return false;
    qint64 pid = 0;
    // pid stays 0 when the start fails.
    const bool started = QProcess::startDetached(m_toolPath, {QStringLiteral("--updater")}, QString(), &pid);
    logInfo(
        QStringLiteral("Maintenance tool started in update mode: %1, pid: %2").arg(int(started)).arg(pid));
    return started;
}

void Update::logInfo(const QString& message)
{
    qInfo().noquote() << QStringLiteral("Update: ") + message;
}

void Update::logWarning(const QString& message)
{
    qWarning().noquote() << QStringLiteral("Update: ") + message;
}
