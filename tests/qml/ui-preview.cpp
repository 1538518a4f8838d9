#include "QmlStubContext.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QTranslator>

#include <QtDebug>
#include <algorithm>

// Renders one modern page over the stand-in context objects and writes it as PNG:
// the pages can be looked at before (and apart from) a running lab.
//   ui-preview --out vpn.png [--dark] [--wide] [--page servers|settings|login|menu]
//              [--state 0..7] [--dialog name] [--lang de --translations dir]
//              [--leak protected|dns [--leak-details]] [--blocked]
// (--page log renders the log window, --page threats the threat log window,
// --page restore the settings with the report of "Restore my network",
// --page theme-editor the theme editor window of theme editor mode)
namespace {
void setStub(QQmlApplicationEngine& engine, const char* object, const char* property, const QVariant& value)
{
    auto* stub = engine.rootContext()->contextProperty(object).value<QObject*>();
    if (stub)
        stub->setProperty(property, value);
}

void showConnectionState(QQmlApplicationEngine& engine, int state)
{
    setStub(engine, "vpnCore", "connectionState", state);
    auto* core = engine.rootContext()->contextProperty("vpnCore").value<QObject*>();
    auto* info = core->property("vpnConnectionInfo").value<QObject*>();
    if (state == 3) {
        info->setProperty("vpnOnlineTime", "01:12:45");
        info->property("downloaded").value<QObject*>()->setProperty("value", "184.2");
        info->property("downloaded").value<QObject*>()->setProperty("dimension", "MB");
        info->property("uploaded").value<QObject*>()->setProperty("value", "12.7");
        info->property("uploaded").value<QObject*>()->setProperty("dimension", "MB");
        core->setProperty("currentIpInfoText", "Your current IP");
        auto* place = core->property("currentLocation").value<QObject*>();
        place->setProperty("address", "10.20.0.1");
        place->setProperty("code", "de");
    }
}

// The page after the VPN program stopped four times with the kill switch on.
void showInternetBlocked(QQmlApplicationEngine& engine)
{
    auto* core = engine.rootContext()->contextProperty("vpnCore").value<QObject*>();
    core->setProperty("internetBlockReason",
                      QCoreApplication::translate("VpnCore", "the VPN program stopped four times in a row"));
    core->setProperty("internetBlockTime", "14:32");
    core->setProperty("internetBlockServer", "de-fra-01 (10.20.0.1)");
    core->setProperty("internetBlocked", true);
}

// The connected page with the self-test's result, and its checks when asked.
void showLeakSelfTest(QQmlApplicationEngine& engine, QQuickWindow* window, const QString& result,
                      bool details)
{
    showConnectionState(engine, 3);
    auto* core = engine.rootContext()->contextProperty("vpnCore").value<QObject*>();
    auto* selfTest = core->property("leakSelfTest").value<QObject*>();
    selfTest->setProperty("status", result == "dns" ? 3 : 2);
    if (details)
        QMetaObject::invokeMethod(window->findChild<QObject*>("leakChecks"), "open");
}

// The report a run of "Restore my network" gives after a crashed client, in
// the language of the picture.
void showRestoreReport(QQmlApplicationEngine& engine, QQuickWindow* window)
{
    const auto step = [](const char* name, const char* outcome, const char* detail = nullptr) {
        QString line = QCoreApplication::translate("NetworkRestorer", name) + QStringLiteral(": ") +
                       QCoreApplication::translate("RestoreReport", outcome);
        if (detail)
            line += QStringLiteral(" - ") + QCoreApplication::translate("NetworkRestorer", detail);
        return line;
    };
    const QStringList report{step("OpenVPN", "nothing to do"), step("WireGuard tunnel", "nothing to do"),
                             step("DNS servers", "found and repaired", "the user's DNS servers are back"),
                             step("DNS proxy", "nothing to do"),
                             step("Kill switch", "found and repaired", "the traffic block was lifted")};
    setStub(engine, "networkRestorer", "reportText", report.join(QLatin1Char('\n')));
    setStub(engine, "networkRestorer", "inOrder", true);
    auto* restorer = engine.rootContext()->contextProperty("networkRestorer").value<QObject*>();
    QMetaObject::invokeMethod(restorer, "finished", Q_ARG(bool, true));
    // The section lies below the fold: the settings scroll to it.
    auto* flick = window->findChild<QQuickItem*>("settingsFlick");
    auto* section = window->findChild<QQuickItem*>("restoreSection");
    if (flick && section) {
        auto* content = flick->property("contentItem").value<QQuickItem*>();
        const qreal top = section->mapToItem(content, QPointF(0, 0)).y() - 16;
        const qreal bottom = flick->property("contentHeight").toReal() - flick->height();
        flick->setProperty("contentY", std::max<qreal>(0, std::min(top, bottom)));
    }
}
} // namespace

int main(int argc, char** argv)
{
    QGuiApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{"out", "PNG file", "file"},
                       {"dark", "dark mode"},
                       {"wide", "wide window"},
                       {"page", "page", "name"},
                       {"state", "connection state", "id"},
                       {"dialog", "dialog", "name"},
                       {"lang", "language", "code"},
                       {"qml", "modern main.qml", "file"},
                       {"translations", "folder", "dir"},
                       {"leak", "leak self-test result (protected or dns) on the connected page", "result"},
                       {"leak-details", "with the leak self-test's checks open"},
                       {"blocked", "the Internet blocked after the VPN program stopped"}});
    parser.process(app);

    QTranslator translator;
    if (parser.isSet("lang") &&
        translator.load("keltra_" + parser.value("lang"), parser.value("translations")))
        app.installTranslator(&translator);

    QQmlApplicationEngine engine;
    QmlStubContext::install(&engine, QStringLiteral(QML_STUB_FOLDER));
    setStub(engine, "modernUiSettings", "darkMode", parser.isSet("dark"));
    setStub(engine, "modernUiSettings", "wideMode", parser.isSet("wide"));
    if (parser.isSet("lang") && parser.value("lang") == "de")
        setStub(engine, "languageSettings", "languageIndex", 1);
    const QString page = parser.value("page");
    setStub(engine, "env", "themeEditorMode", page == "theme-editor");
    // The splash stays while the client's start-up work is not done.
    setStub(engine, "qmlApp", "startUpDone", page != "splash");
    engine.load(QUrl::fromLocalFile(parser.value("qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    window->setProperty("loginVisible", page == "login");
    window->show();
    // Pages and dialogs open on a shown window, so their transitions run.
    QTimer::singleShot(300, &app, [&] {
        if (page == "servers" || page == "settings" || page == "restore")
            QMetaObject::invokeMethod(window, page == "servers" ? "showServerList" : "showSettings");
        if (page == "restore")
            showRestoreReport(engine, window);
        if (parser.isSet("state"))
            showConnectionState(engine, parser.value("state").toInt());
        if (parser.isSet("blocked"))
            showInternetBlocked(engine);
        if (parser.isSet("leak"))
            showLeakSelfTest(engine, window, parser.value("leak"), parser.isSet("leak-details"));
        // The threat and kill switch windows open the way the client opens them.
        const QString dialog = parser.value("dialog");
        auto* context = engine.rootContext();
        if (dialog == "threatSecured")
            QMetaObject::invokeMethod(context->contextProperty("dnsProxy").value<QObject*>(),
                                      "newThreatDetected", Q_ARG(QString, "malware-download.example.net"));
        else if (dialog == "killSwitchEvent")
            QMetaObject::invokeMethod(context->contextProperty("vpnCore").value<QObject*>(),
                                      "killSwitchEventActivated");
        else if (!dialog.isEmpty())
            QMetaObject::invokeMethod(window, "openDialog", Q_ARG(QVariant, dialog));
        if (page == "log")
            QMetaObject::invokeMethod(window, "showLogWindow");
        if (page == "threats")
            QMetaObject::invokeMethod(window, "showThreatLogWindow");
        if (page == "menu")
            QMetaObject::invokeMethod(window->findChild<QObject*>("menu"), "open");
    });

    // Grabs once the requested dialog or menu has finished opening (a loaded
    // machine may take seconds to make a dialog), then lets the frame settle.
    const QString out = parser.value("out");
    const QString dialog = parser.value("dialog");
    QTimer poll;
    QElapsedTimer waited;
    waited.start();
    const int waitMs = qEnvironmentVariableIntValue("UI_PREVIEW_WAIT_MS") > 0
                           ? qEnvironmentVariableIntValue("UI_PREVIEW_WAIT_MS")
                           : 1200;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        bool ready = waited.elapsed() > waitMs;
        if (!dialog.isEmpty()) {
            const QVariantMap dialogs = window->property("dialogs").toMap();
            auto* shown = dialogs.value(dialog).value<QObject*>();
            ready = ready && shown && shown->property("opened").toBool();
        }
        if (page == "menu")
            ready = ready && window->findChild<QObject*>("menu")->property("position").toDouble() >= 1.0;
        if (!ready && waited.elapsed() < 20000)
            return;
        poll.stop();
        QTimer::singleShot(400, &app, [&] {
            // The log and threat log windows are windows of their own.
            auto* shown =
                page == "log"       ? window->property("logWindow").value<QQuickWindow*>()
                : page == "threats" ? window->property("threatLogWindow").value<QQuickWindow*>()
                : page == "theme-editor"
                    ? window->findChild<QObject*>("themeEditor")->property("item").value<QQuickWindow*>()
                    : window;
            const bool saved = shown && shown->grabWindow().save(out);
            if (!saved)
                qWarning() << "Cannot write" << out;
            app.exit(saved ? 0 : 1);
        });
    });
    poll.start(100);
    return app.exec();
}
