/*
 * Builds the tray icon, its menu and a grey copy of the icon, but only when a tray is available;
 * otherwise every pointer stays null and the public calls return early. updateState drives both
 * the menu's first entry and the icon. Changing states start the flashing timer, whose timeouts
 * swap the normal and grey icons; settled states stop it on a fixed icon. Menu clicks and tray
 * activation are passed on as the class's own signals.
 */
#include "SystemTray.h"

#include <QAction>
#include <QCursor>
#include <QDebug>
#include <QFile>
#include <QMenu>
#include <QTimer>

namespace {

const QString iconPath = QStringLiteral(":/resources/icons/app/app.png");
// Sizes drawn for the tray itself, so that it never scales the large image down.
const QString sizedIconPath = QStringLiteral(":/resources/icons/app/app-%1.png");
// Sized files that exist are added to the icon; missing ones are skipped.
const int iconSizes[] = {16, 22, 24, 32, 48};

// One toggle for the process: flashing alternates starting with grey.
bool s_flashToGrey = true;

} // namespace

SystemTray::SystemTray(bool themeEditorMode, QObject* parent)
    : QObject(parent), m_themeEditorMode(themeEditorMode)
{
    setObjectName(QStringLiteral("SystemTray"));
    // Without a tray the object keeps all members null, which is what isEmpty checks.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;

    m_flashingTimer = new QTimer(this);
    m_flashingTimer->setInterval(FlashingIntervalMs);
    connect(m_flashingTimer, &QTimer::timeout, this, &SystemTray::onFlashingTimerTimeout);

    createIcons();
    createMenu();

    m_trayIcon = new QSystemTrayIcon(this);
    m_trayIcon->setContextMenu(m_menu);
    m_trayIcon->setIcon(m_icon);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, &SystemTray::onSystemTrayIconActivated);
    m_trayIcon->show();
}

SystemTray::~SystemTray()
{
    // The menu has no parent (QMenu wants a widget); it goes with the tray.
    delete m_menu;
}

void SystemTray::createIcons()
{
    m_icon = QIcon(iconPath);
    for (int size : iconSizes) {
        const QString path = sizedIconPath.arg(size);
        if (QFile::exists(path))
            m_icon.addFile(path, QSize(size, size));
    }
    if (m_icon.isNull())
        qWarning().noquote() << objectName() + QStringLiteral(": No icon at '%1'").arg(iconPath);
    // The grey icon is made once here, from every size the normal icon ended up with.
    m_greyIcon = greyIcon(m_icon);
}

void SystemTray::createMenu()
{
    m_menu = new QMenu();
    m_connectDisconnectAction = new QAction(this);
    m_settingsAction = new QAction(this);
    m_restoreNetworkAction = new QAction(this);
    m_quitAction = new QAction(this);
    // Needs m_menu set above, or it returns without naming the actions; the connect entry gets its
    // text from updateState instead.
    retranslate();
    connect(m_connectDisconnectAction, &QAction::triggered, this,
            &SystemTray::onConnectDisconnectActionClicked);
    connect(m_settingsAction, &QAction::triggered, this, &SystemTray::onSettingsActionClicked);
    connect(m_restoreNetworkAction, &QAction::triggered, this, &SystemTray::restoreNetworkActionClicked);
    connect(m_quitAction, &QAction::triggered, this, &SystemTray::onExitActionClicked);

    m_menu->addAction(m_connectDisconnectAction);
    m_menu->addAction(m_settingsAction);
    m_menu->addAction(m_restoreNetworkAction);
    m_separator = m_menu->addSeparator();
    m_menu->addAction(m_quitAction);
}

QImage SystemTray::greyImage(const QImage& image)
{
    // ARGB32 lets each scan line be walked as QRgb values, whatever format the source had.
    QImage grey = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const QRgb pixel = line[x];
            // The weights 11, 16 and 5 sum to 32: opaque pure red (255, 0, 0) gives 2805 / 32 =
            // 87, with alpha 255 / 3 = 85.
            const int value = (11 * qRed(pixel) + 16 * qGreen(pixel) + 5 * qBlue(pixel)) / 32;
            line[x] = qRgba(value, value, value, qAlpha(pixel) / 3);
        }
    }
    return grey;
}

QIcon SystemTray::greyIcon(const QIcon& icon)
{
    QIcon grey;
    for (const QSize& size : icon.availableSizes())
        grey.addPixmap(QPixmap::fromImage(greyImage(icon.pixmap(size).toImage())));
    return grey;
}

void SystemTray::setLoggedIn(bool loggedIn)
{
    if (isEmpty())
        return;
    // When logged out, only Quit stays in the menu.
    m_connectDisconnectAction->setVisible(loggedIn);
    m_settingsAction->setVisible(loggedIn);
    m_restoreNetworkAction->setVisible(loggedIn);
    m_separator->setVisible(loggedIn);
}

void SystemTray::updateState(ConnectionState::Id state)
{
    if (isEmpty())
        return;
    switch (state) {
    case ConnectionState::Disconnected:
        m_connectDisconnectAction->setText(tr("Connect"));
        // In theme editor mode Connect stays greyed out, while Disconnect below stays usable.
        m_connectDisconnectAction->setEnabled(!m_themeEditorMode);
        // Settled states rest on a fixed icon: grey when off, normal when connected.
        stopFlashing(true);
        break;
    case ConnectionState::Connected:
        m_connectDisconnectAction->setText(tr("Disconnect"));
        m_connectDisconnectAction->setEnabled(true);
        stopFlashing(false);
        break;
    case ConnectionState::Connecting:
    case ConnectionState::Disconnecting:
    case ConnectionState::Reconnecting:
        m_connectDisconnectAction->setText(ConnectionState::displayText(state));
        m_connectDisconnectAction->setEnabled(false);
        // Each transitional state keeps the timer running instead of restarting it.
        startFlashing();
        break;
    // Any other state shows its display text, disabled, on the grey icon.
    default:
        m_connectDisconnectAction->setText(ConnectionState::displayText(state));
        m_connectDisconnectAction->setEnabled(false);
        stopFlashing(true);
        break;
    }
}

void SystemTray::setToolTip(const QString& text)
{
    if (!isEmpty())
        m_trayIcon->setToolTip(text);
}

void SystemTray::showMessage(const QString& title, const QString& text)
{
    if (isEmpty() || text.isEmpty())
        return;
    m_trayIcon->showMessage(title, text, QSystemTrayIcon::Information, MessageDurationMs);
}

void SystemTray::retranslate()
{
    // Does nothing before createMenu or without a tray.
    if (!m_menu)
        return;
    m_settingsAction->setText(tr("Settings"));
    m_restoreNetworkAction->setText(tr("Restore my network"));
    m_quitAction->setText(tr("Quit"));
}

void SystemTray::setEnabled(bool enabled)
{
    if (m_menu)
        m_menu->setEnabled(enabled);
}

bool SystemTray::isFlashing() const
{
    return m_flashingTimer && m_flashingTimer->isActive();
}

void SystemTray::onConnectDisconnectActionClicked()
{
    emit connectDisconnectActionClicked();
}

void SystemTray::onExitActionClicked()
{
    emit exitActionClicked();
}

void SystemTray::onSettingsActionClicked()
{
    emit settingsActionClicked();
}

void SystemTray::onSystemTrayIconActivated(QSystemTrayIcon::ActivationReason reason)
{
    // A disabled or absent menu also blocks the left-click trigger signal.
    if (!m_menu || !m_menu->isEnabled())
        return;
    switch (reason) {
    case QSystemTrayIcon::Context:
        if (m_menu->isVisible())
            m_menu->popup(QCursor::pos());
        else
            m_menu->hide();
        break;
    case QSystemTrayIcon::Trigger:
        emit triggeredClicked();
        break;
    default:
        break;
    }
}

void SystemTray::onFlashingTimerTimeout()
{
    // The toggle is file-wide, so the phase carries over from one flashing period to the next.
    setIcon(s_flashToGrey);
    s_flashToGrey = !s_flashToGrey;
}

void SystemTray::setIcon(bool grey)
{
    m_showsGrey = grey;
    m_trayIcon->setIcon(grey ? m_greyIcon : m_icon);
}

void SystemTray::startFlashing()
{
    if (!m_flashingTimer->isActive())
        m_flashingTimer->start();
}

void SystemTray::stopFlashing(bool grey)
{
    // Stopping also fixes the icon, so flashing never ends on whichever phase happened to be
    // showing.
    m_flashingTimer->stop();
    setIcon(grey);
}
