/*
 * Tracks whether the local DNS proxy runs. check() confirms that its executable is present,
 * replaces any earlier DnsProxyWatcher with a new one whose signals it forwards, and starts a
 * single-shot timer that only a log line containing "Ready" stops. stop() removes the watcher, and
 * the watcher's presence is what isRunning reports.
 */
#include "DnsProxyController.h"

#include "DnsProxyProcess.h"
#include "DnsProxyWatcher.h"
#include "Utils.h"

#include <QDebug>

DnsProxyController::DnsProxyController(QObject* parent) : QObject(parent), m_readyTimer(this)
{
    setObjectName(QStringLiteral("DnsProxyController"));
    m_readyTimer.setSingleShot(true);
    m_readyTimer.setInterval(ReadyTimeoutMs);
    connect(&m_readyTimer, &QTimer::timeout, this, &DnsProxyController::onReadyTimeout);
}

void DnsProxyController::check()
{
    const bool present = Utils::isProgramPresent(DnsProxyProcess::executablePath());
    logInfo(QStringLiteral("Running: ") + Utils::boolText(present));
    if (!present) {
        emit startFailed();
        return;
    }
    // Deleting the old watcher first means repeated checks never leave two watchers forwarding the
    // same lines.
    delete m_watcher;
    m_watcher = new DnsProxyWatcher(this);
    connect(m_watcher, &DnsProxyWatcher::newLogLine, this, &DnsProxyController::onDnsProxyWatcherNewLine);
    connect(m_watcher, &DnsProxyWatcher::domainBlocked, this, &DnsProxyController::domainBlocked);
    connect(m_watcher, &DnsProxyWatcher::newThreatDetected, this,
            &DnsProxyController::onDnsProxyWatcherNewThreatDetected);
    m_readyTimer.start();
    emit isRunningChanged(true);
}

void DnsProxyController::stop()
{
    m_readyTimer.stop();
    delete m_watcher;
    m_watcher = nullptr;
    emit isRunningChanged(false);
}

void DnsProxyController::onDnsProxyWatcherNewLine(QString line)
{
    if (!line.contains(QStringLiteral("Ready")))
        return;
    m_readyTimer.stop();
    logInfo(line);
}

void DnsProxyController::onDnsProxyWatcherNewThreatDetected(QString domain)
{
    emit newThreatDetected(domain);
}

void DnsProxyController::onReadyTimeout()
{
    qWarning().noquote() << objectName() + QStringLiteral(": The DNS proxy did not report ready");
    // The watcher is kept, so isRunning stays true after this signal.
    emit startFailed();
}

void DnsProxyController::logInfo(const QString& text) const
{
    qInfo().noquote() << objectName() + QStringLiteral(": ") + text;
}
