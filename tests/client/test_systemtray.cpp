/*
 * Checks SystemTray inside a real QApplication on a virtual X display, whose tray host main starts
 * and waits for before the application object exists. The cases cover the grey conversion of the
 * icon pixel by pixel, and the text, enabling, flashing and grey icon that updateState gives each
 * connection state. They also cover the alternation while flashing, the menu when logged out,
 * activations ignored while disabled, and retranslation after a language switch. Every case except
 * greyImage builds its own tray, so no state carries over between them.
 */
#include "SystemTray.h"
#include "Translation.h"
#include "XvfbDisplay.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QtTest>

// The tray runs against a real notification area: a virtual display with a tray
// host, started before the application object connects to it.
class SystemTrayTest : public QObject
{
    Q_OBJECT

private slots:
    void greyImage_data();
    void greyImage();
    void updateState_data();
    void updateState();
    void flashingAlternatesStartingWithGrey();
    void loggedOutLeavesOnlyQuit();
    void disabledMenuIgnoresClicks();
    void languageSwitchRetranslatesTheMenu_data();
    void languageSwitchRetranslatesTheMenu();
};

void SystemTrayTest::greyImage_data()
{
    // pixel is the input colour and grey the expected output, including its alpha.
    QTest::addColumn<QRgb>("pixel");
    QTest::addColumn<QRgb>("grey");
    // The expected alpha is a third of the input alpha, 255 giving 85. White and black keep their
    // channels, so these two rows test the alpha alone.
    QTest::newRow("white opaque") << qRgba(255, 255, 255, 255) << qRgba(255, 255, 255, 85);
    QTest::newRow("black opaque") << qRgba(0, 0, 0, 255) << qRgba(0, 0, 0, 85);
    // (11 * 255) / 32 = 87, (16 * 255) / 32 = 127, (5 * 255) / 32 = 39: integer parts.
    QTest::newRow("red") << qRgba(255, 0, 0, 255) << qRgba(87, 87, 87, 85);
    QTest::newRow("green") << qRgba(0, 255, 0, 255) << qRgba(127, 127, 127, 85);
    QTest::newRow("blue") << qRgba(0, 0, 255, 255) << qRgba(39, 39, 39, 85);
    // Grey is (11*47 + 16*107 + 5*255) / 32 = 3504 / 32, truncated to 109. Alpha is 200 / 3,
    // truncated to 66.
    QTest::newRow("mixed, alpha rounds down") << qRgba(47, 107, 255, 200) << qRgba(109, 109, 109, 66);
    // Fully transparent black stays all zero.
    QTest::newRow("transparent") << qRgba(0, 0, 0, 0) << qRgba(0, 0, 0, 0);
}

void SystemTrayTest::greyImage()
{
    QFETCH(QRgb, pixel);
    QFETCH(QRgb, grey);
    // Two identical pixels, and the second one is compared, so a conversion that only reaches the
    // first pixel fails.
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, pixel);
    image.setPixel(1, 0, pixel);
    const QImage result = SystemTray::greyImage(image);
    // The format must stay ARGB32, so pixel() returns the stored channels without conversion.
    QCOMPARE(result.format(), QImage::Format_ARGB32);
    QCOMPARE(result.pixel(1, 0), grey);
}

void SystemTrayTest::updateState_data()
{
    // state is the raw ConnectionState number, cast in the test. grey means the tray currently
    // shows the grey icon.
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("themeEditorMode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("flashing");
    QTest::addColumn<bool>("grey");
    QTest::newRow("disconnected") << 0 << false << "Connect" << true << false << true;
    // Theme editor mode keeps Connect disabled even while disconnected.
    QTest::newRow("disconnected, theme editor") << 0 << true << "Connect" << false << false << true;
    QTest::newRow("preparing") << 1 << false << "Preparing" << false << false << true;
    // Only the three transitional states, connecting, disconnecting and reconnecting, flash, and
    // each starts from the coloured icon.
    QTest::newRow("connecting") << 2 << false << "Connecting..." << false << true << false;
    QTest::newRow("connected") << 3 << false << "Disconnect" << true << false << false;
    QTest::newRow("disconnecting") << 4 << false << "Disconnecting..." << false << true << false;
    QTest::newRow("reconnecting") << 5 << false << "Reconnecting..." << false << true << false;
    QTest::newRow("error") << 6 << false << "Error!" << false << false << true;
    // A number beyond the enum gives "Unknown", a disabled action and the grey icon.
    QTest::newRow("out of range") << 42 << false << "Unknown" << false << false << true;
}

void SystemTrayTest::updateState()
{
    QFETCH(int, state);
    QFETCH(bool, themeEditorMode);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    QFETCH(bool, flashing);
    QFETCH(bool, grey);
    SystemTray tray(themeEditorMode);
    // The icon must be visible, which needs the tray host that main waited for.
    QVERIFY(!tray.isEmpty());
    QVERIFY(tray.trayIcon()->isVisible());
    // From Connected, so that a state that starts flashing keeps the last icon.
    tray.updateState(ConnectionState::Connected);
    // Any int is cast to Id, which is how the out-of-range row reaches the tray.
    tray.updateState(ConnectionState::Id(state));
    QCOMPARE(tray.connectDisconnectAction()->text(), text);
    QCOMPARE(tray.connectDisconnectAction()->isEnabled(), enabled);
    QCOMPARE(tray.isFlashing(), flashing);
    QCOMPARE(tray.showsGreyIcon(), grey);
}

void SystemTrayTest::flashingAlternatesStartingWithGrey()
{
    SystemTray tray(false);
    tray.updateState(ConnectionState::Connected);
    // The flashing state starts on the coloured icon, turns grey, and then turns back. Two
    // intervals per step leave room for timer delay.
    tray.updateState(ConnectionState::Reconnecting);
    QVERIFY(!tray.showsGreyIcon());
    QVERIFY(QTest::qWaitFor([&] { return tray.showsGreyIcon(); }, 2 * SystemTray::FlashingIntervalMs));
    QVERIFY(QTest::qWaitFor([&] { return !tray.showsGreyIcon(); }, 2 * SystemTray::FlashingIntervalMs));
    // Leaving the flashing state must stop the flashing.
    tray.updateState(ConnectionState::Connected);
    QVERIFY(!tray.isFlashing());
}

void SystemTrayTest::loggedOutLeavesOnlyQuit()
{
    SystemTray tray(false);
    tray.updateState(ConnectionState::Disconnected);
    tray.setLoggedIn(false);
    QStringList visible;
    // While logged out only the visible actions are collected, with separators written as "-".
    for (QAction* action : tray.menu()->actions()) {
        if (action->isVisible())
            visible << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    QCOMPARE(visible, QStringList{"Quit"});
    tray.setLoggedIn(true);
    visible.clear();
    // After logging in every action is listed, visible or not, so the expected list is the full
    // menu order.
    for (QAction* action : tray.menu()->actions())
        visible << (action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(visible, (QStringList{"Connect", "Settings", "Restore my network", "-", "Quit"}));
    // The restore action only re-emits: the application decides.
    QSignalSpy restore(&tray, &SystemTray::restoreNetworkActionClicked);
    // One trigger must give exactly one signal.
    tray.restoreNetworkAction()->trigger();
    QCOMPARE(restore.size(), 1);
}

void SystemTrayTest::disabledMenuIgnoresClicks()
{
    SystemTray tray(false);
    QSignalSpy triggered(&tray, &SystemTray::triggeredClicked);
    // Trigger is the plain click activation. It emits once while enabled, and after
    // setEnabled(false) the count stays at one.
    tray.onSystemTrayIconActivated(QSystemTrayIcon::Trigger);
    QCOMPARE(triggered.count(), 1);
    tray.setEnabled(false);
    tray.onSystemTrayIconActivated(QSystemTrayIcon::Trigger);
    QCOMPARE(triggered.count(), 1);
}

void SystemTrayTest::languageSwitchRetranslatesTheMenu_data()
{
    QTest::addColumn<QString>("language");
    // installed is what Translation::apply returns for that language.
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("quit");
    QTest::addColumn<QString>("connect");
    QTest::newRow("de") << "de" << true << "Beenden"
                        << "Verbinden";
    QTest::newRow("en") << "en" << true << "Quit"
                        << "Connect";
    // German is applied just before this row. Expecting English here means a failed apply must not
    // leave German texts in place.
    QTest::newRow("unknown keeps English") << "xx" << false << "Quit"
                                           << "Connect";
}

void SystemTrayTest::languageSwitchRetranslatesTheMenu()
{
    QFETCH(QString, language);
    QFETCH(bool, installed);
    QFETCH(QString, quit);
    QFETCH(QString, connect);
    // The translations folder under the application folder given by the build.
    Translation translation(QStringLiteral(ORVANE_APP_DIR "/translations"));
    SystemTray tray(false);
    // The program's own order: a language set after the tray exists.
    QVERIFY(translation.apply(QStringLiteral("de")));
    if (!installed)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Can't install translator for language: 'xx'"));
    QCOMPARE(translation.apply(language), installed);
    // retranslate refreshes the fixed texts, and updateState sets the connect action's text for
    // Disconnected, so both run before the comparisons.
    tray.retranslate();
    tray.updateState(ConnectionState::Disconnected);
    QCOMPARE(tray.quitAction()->text(), quit);
    QCOMPARE(tray.connectDisconnectAction()->text(), connect);
}

int main(int argc, char* argv[])
{
    // Trayer is needed too, since the tray cases need a tray host.
    if (!XvfbDisplay::isInstalled() || !XvfbDisplay::trayHostInstalled()) {
        qInfo("SKIP: Xvfb, xwininfo or trayer is not installed");
        return 77;
    }
    // The display is built with true and then waited on for its tray host.
    XvfbDisplay display(true);
    // Missing tools skip the run, but installed tools that cannot start a display are an error,
    // exit 1.
    if (!display.isRunning() || !display.waitForTrayHost()) {
        qWarning("Cannot start a virtual display with a tray host");
        return 1;
    }
    // DISPLAY and the xcb platform must be set before QApplication, which connects to the display
    // when it is constructed.
    qputenv("DISPLAY", display.name().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    SystemTrayTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_systemtray.moc"
