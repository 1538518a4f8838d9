/*
 * Checks for a system tray once, at construction; without one, the stored error text makes
 * isValid() false.
 */
#include "Installation.h"

#include <QSystemTrayIcon>

Installation::Installation(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("Installation"));
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        m_errorText = tr("Couldn't detect any system tray on this system.");
}
