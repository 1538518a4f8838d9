/*
 * Changes the IPv6 binding on the adapters that VpnInterfaceInfo lists. For each adapter it runs
 * nvspbind.exe from the application folder once, and it logs every step under the object name
 * "Netadapt".
 */
#include "Netadapt.h"

#include "Utils.h"
#include "VpnInterfaceInfo.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QProcess>

namespace WindowsUtils {
namespace {

// This limit applies twice to each nvspbind.exe call: 30 seconds to start and 30 seconds to
// finish.
const int toolTimeoutMs = 30000;
const QString ipv6Component = QStringLiteral("ms_tcpip6");

} // namespace

Netadapt::Netadapt(QObject* parent)
    : QObject(parent), m_toolPath(QDir::toNativeSeparators(QCoreApplication::applicationDirPath() +
                                                           QStringLiteral("/nvspbind.exe")))
{
    setObjectName(QStringLiteral("Netadapt"));
    log(QtInfoMsg, QStringLiteral("Started"));
}

Netadapt::~Netadapt()
{
    log(QtInfoMsg, QStringLiteral("Finished"));
}

void Netadapt::setIpv6Enabled(bool enable)
{
    VpnInterfaceInfo interfaces;
    interfaces.refresh(false);
    interfaces.report();
    for (const auto& entry : interfaces.interfaces()) {
        // Only entries whose value is above zero are changed. If the tool cannot start for one
        // adapter, the loop stops and the adapters after it are left unchanged.
        if (entry.second > 0 && !changeAdapter(entry.first, enable))
            return;
    }
}

bool Netadapt::changeAdapter(const QString& adapterName, bool enable)
{
    QProcess process;
    process.start(m_toolPath,
                  {enable ? QStringLiteral("/e") : QStringLiteral("/d"), adapterName, ipv6Component});
    if (!process.waitForStarted(toolTimeoutMs)) {
        log(QtWarningMsg, QStringLiteral("Can't start nvspbind.exe"));
        return false;
    }
    // A tool that runs past the timeout is killed and waited for, and still counts as handled. The
    // log then shows status false, and the next adapter is processed as usual.
    const bool finished = process.waitForFinished(toolTimeoutMs);
    if (!finished) {
        process.kill();
        process.waitForFinished();
    }
    log(QtInfoMsg, QStringLiteral("Changing state for adapter '%1' to '%2', status '%3'")
                       .arg(adapterName, Utils::boolText(enable), Utils::boolText(finished)));
    return true;
}

void Netadapt::log(QtMsgType type, const QString& text) const
{
    const QString line = objectName() + QStringLiteral(": ") + text;
    if (type == QtWarningMsg)
        qWarning().noquote() << line;
    else
        qInfo().noquote() << line;
}

} // namespace WindowsUtils
