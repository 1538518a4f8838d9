#pragma once

#include "ConnectionState.h"

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>

class QAction;
class QMenu;
class QTimer;

// The client's place in the notification area: an icon that shows the
// connection state (grey when off, normal when on, flashing while it changes),
// a menu to connect, open the settings and quit, and balloon messages. Without
// a notification area the object stays empty and every call does nothing.
class SystemTray : public QObject
{
    Q_OBJECT

public:
    static constexpr int FlashingIntervalMs = 1000;
    static constexpr int MessageDurationMs = 10000;

    explicit SystemTray(bool themeEditorMode, QObject* parent = nullptr);
    ~SystemTray() override;

    bool isEmpty() const { return m_trayIcon == nullptr; }

    void setLoggedIn(bool loggedIn);
    void updateState(ConnectionState::Id state);
    void setToolTip(const QString& text);
    void showMessage(const QString& title, const QString& text);
    void retranslate();
    void setEnabled(bool enabled);

    // For tests and the screenshots of the menu.
    QAction* connectDisconnectAction() const { return m_connectDisconnectAction; }
    QAction* quitAction() const { return m_quitAction; }
    QAction* restoreNetworkAction() const { return m_restoreNetworkAction; }
    QMenu* menu() const { return m_menu; }
    QSystemTrayIcon* trayIcon() const { return m_trayIcon; }
    bool isFlashing() const;
    bool showsGreyIcon() const { return m_showsGrey; }

    // The grey form of an icon image: every pixel to
    // (11 red + 16 green + 5 blue) / 32 in all three channels, alpha divided by 3.
    static QImage greyImage(const QImage& image);

signals:
    void connectDisconnectActionClicked();
    void exitActionClicked();
    void settingsActionClicked();
    void restoreNetworkActionClicked();
    void triggeredClicked();

public slots:
    void onConnectDisconnectActionClicked();
    void onExitActionClicked();
    void onSettingsActionClicked();
    void onSystemTrayIconActivated(QSystemTrayIcon::ActivationReason reason);
    void onFlashingTimerTimeout();

private:
    void createIcons();
    void createMenu();
    void setIcon(bool grey);
    void startFlashing();
    void stopFlashing(bool grey);
    static QIcon greyIcon(const QIcon& icon);

    const bool m_themeEditorMode;
    QAction* m_connectDisconnectAction = nullptr;
    QAction* m_quitAction = nullptr;
    QAction* m_settingsAction = nullptr;
    QAction* m_restoreNetworkAction = nullptr;
    QAction* m_separator = nullptr;
    QIcon m_icon;
    QIcon m_greyIcon;
    QMenu* m_menu = nullptr;
    QSystemTrayIcon* m_trayIcon = nullptr;
    QTimer* m_flashingTimer = nullptr;
    bool m_showsGrey = false;
};
