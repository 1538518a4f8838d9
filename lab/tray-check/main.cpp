// tray-check: exits 0 when the display has a notification area the client can
// sit in, 1 when it has none (scripts/demo then starts a tray host of its own).

#include <QApplication>
#include <QSystemTrayIcon>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    return QSystemTrayIcon::isSystemTrayAvailable() ? 0 : 1;
}
