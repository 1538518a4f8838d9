/*
 * Collects network interfaces by running route print and parsing its interface list lines into
 * name and index pairs. It then logs them together with the supported protocols. refresh replaces
 * the whole list each time and remembers the tapOnly choice. report uses that choice for its
 * label, so it reflects the latest refresh.
 */
#include "VpnInterfaceInfo.h"

#include "ChildProcess.h"
#include "ProtocolSupportChecks.h"

#include <QDebug>

VpnInterfaceInfo::VpnInterfaceInfo(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("VpnInterfaceInfo"));
}

void VpnInterfaceInfo::refresh(bool tapOnly)
{
    m_tapOnly = tapOnly;
    m_interfaces.clear();
    // Every output line is tried. Lines that are not interface lines yield index 0 or no name and
    // are dropped in addInterface.
    const QStringList lines = ChildProcess::run(QStringLiteral("route"), {QStringLiteral("print")}, true);
    for (const QString& line : lines) {
        if (line.contains(QLatin1String("Software Loopback Interface")))
            continue;
        if (m_tapOnly && !line.contains(QLatin1String("TAP-Windows Adapter")))
            continue;
        addInterface(line);
    }
}

// An interface list line: " 12...00 ff 4a 1b 2c 3d ......TAP-Windows Adapter V9".
void VpnInterfaceInfo::addInterface(const QString& line)
{
    // The text before the first three dots is the index: " 12...00 ff" gives 12. A line without
    // dots makes indexOf -1, so left() takes the whole line and toInt gives 0.
    const int index = line.left(line.indexOf(QLatin1String("..."))).trimmed().toInt();
    // The part after the first six dots is the adapter name. value(1) gives an empty name when
    // there is no such part.
    const QString name = line.split(QStringLiteral("......"), Qt::SkipEmptyParts).value(1).simplified();
    if (index > 0 && !name.isEmpty())
        m_interfaces.append({name, index});
}

void VpnInterfaceInfo::report() const
{
    const QString kind = m_tapOnly ? QStringLiteral("OpenVPN") : QStringLiteral("Network");
    if (m_interfaces.isEmpty())
        log(QtCriticalMsg, QStringLiteral("No %1 interfaces found").arg(kind));
    for (const auto& entry : m_interfaces)
        log(QtInfoMsg, QStringLiteral("%1 '%2' (%3)").arg(kind, entry.first, QString::number(entry.second)));
    log(QtInfoMsg, QStringLiteral("Supported base protocols: %1")
                       .arg(protocolSupport().supportedProtocolNames().join(QStringLiteral(", "))));
}

void VpnInterfaceInfo::log(QtMsgType type, const QString& text) const
{
    const QString line = objectName() + QStringLiteral(": ") + text;
    if (type == QtCriticalMsg)
        qCritical().noquote() << line;
    else
        qInfo().noquote() << line;
}
