import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import "n.controls"
import "../shared/MainWindowActions.js" as Actions

// The modern main window: slim (540) with pages sliding over the VPN page, or
// wide (1440) with the server list or the settings beside it.
ApplicationWindow {
    id: mainWindow
    readonly property bool wide: modernUiSettings.wideMode
    readonly property int windowWidth: wide ? 1440 : 540

    property bool serviceError: false
    property bool starting: true // the splash covers the window until the start-up work is done
    property bool loginVisible: true
    property string slimPage: "" // "", "servers" or "settings"
    property var dialogs: ({ about: null, account: null, feedback: null, addIpAddress: null,
                             splitTunneling: null, threatSecured: null, killSwitchEvent: null })
    readonly property var dialogFiles: ({ about: "NAboutDialog.qml", account: "NAccountDialog.qml",
                                          feedback: "NBugReportDialog.qml", addIpAddress: "NAddIpAddressDialog.qml",
                                          splitTunneling: "NSplitTunnelingDialog.qml",
                                          threatSecured: "NThreatSecuredDialog.qml",
                                          killSwitchEvent: "NKillSwitchEventDialog.qml" })
    property var logWindow: null
    property var threatLogWindow: null

    visible: false
    title: "Orvane VPN"
    width: windowWidth
    height: 812
    minimumWidth: windowWidth
    maximumWidth: windowWidth
    minimumHeight: 812
    maximumHeight: 812
    color: Ui.appBackground
    font.family: Ui.fontFamily

    FontLoader { source: "qrc:/resources/fonts/Inter-Regular.otf" }
    FontLoader { source: "qrc:/resources/fonts/Inter-SemiBold.otf" }
    FontLoader { source: "qrc:/resources/fonts/MaterialIcons-Regular.ttf" }

    // Called by the client by name.
    function raiseMainWindow() {
        if (!visible || visibility === Window.Minimized)
            showNormal()
        raise()
        requestActivate()
    }
    function saveUnsavedData() { saveSettingsPage() }
    function setCriticalServiceError() { serviceError = true }
    function gotoLoginPage() {
        for (var name in dialogs)
            if (dialogs[name])
                dialogs[name].close()
        menu.close()
        slimPage = ""
        loginVisible = true
    }
    function triggerVpnState() { vpnPage.pressConnect() }
    function raiseSettingsWindow() {
        raiseMainWindow()
        showSettings()
    }

    // The splash gives way to the initial set-up layer, which opens on its login
    // page whether or not the set-up was completed before: its welcome pages are
    // not part of this client.
    function endSplash() {
        if (!starting)
            return
        starting = false
        loginVisible = true
    }

    function showServerList() {
        serverListLoader.active = true
        if (wide)
            modernUiSettings.serverListVisibleInWideMode = true
        else
            slimPage = "servers"
        serverListLoader.item.focusSearch()
    }
    function showSettings() {
        settingsLoader.active = true
        if (wide)
            modernUiSettings.serverListVisibleInWideMode = false
        else
            slimPage = "settings"
    }
    // The settings page exists once it has been shown; until then nothing is unsaved.
    function saveSettingsPage() {
        if (settingsLoader.item)
            settingsLoader.item.saveData()
    }
    function closeSlimPage() {
        slimPage = ""
        vpnPage.forceActiveFocus()
    }

    // Dialogs are made on first use and kept.
    function dialog(name) {
        if (!dialogs[name]) {
            var all = dialogs
            all[name] = Actions.makeDialog(Qt.resolvedUrl(dialogFiles[name]), mainWindow.contentItem, openDialog)
            dialogs = all
        }
        return dialogs[name]
    }
    function openDialog(name) {
        var object = dialog(name)
        if (object)
            object.open()
        return object
    }
    // Windows of their own are made on first use and kept.
    function toolWindow(file) {
        var component = Qt.createComponent(Qt.resolvedUrl(file))
        var window = component.status === Component.Ready ? component.createObject(mainWindow) : null
        if (!window)
            logger.qmlLog("MainWindow", "Cannot create object '" + file + "'")
        return window
    }
    function showLogWindow() {
        if (!logWindow)
            logWindow = toolWindow("LogWindow.qml")
        if (logWindow) {
            logWindow.show()
            logWindow.raise()
        }
    }
    function showThreatLogWindow() {
        if (!threatLogWindow)
            threatLogWindow = toolWindow("ThreatLogWindow.qml")
        if (threatLogWindow) {
            threatLogWindow.show()
            threatLogWindow.raise()
        }
    }

    // Closing keeps the client running in the tray.
    onClosing: Actions.closeToTray(mainWindow, close)
    onWideChanged: {
        slimPage = ""
        if (wide) {
            serverListLoader.active = true
            modernUiSettings.serverListVisibleInWideMode = true
            x = Screen.virtualX + (Screen.width - windowWidth) / 2
        }
    }

    Shortcut {
        sequence: StandardKey.Cancel
        enabled: !mainWindow.wide && mainWindow.slimPage !== "" && !mainWindow.loginVisible && !mainWindow.starting
        onActivated: {
            if (mainWindow.slimPage === "settings")
                mainWindow.saveSettingsPage()
            mainWindow.closeSlimPage()
        }
    }

    Connections {
        target: dnsProxy
        function onNewThreatDetected(domain) {
            var threat = mainWindow.dialog("threatSecured")
            if (threat) {
                threat.domain = domain
                threat.open()
            }
        }
    }
    Connections {
        target: qmlApp
        function onStartUpDoneChanged() {
            if (qmlApp.startUpDone)
                mainWindow.endSplash()
        }
    }
    Component.onCompleted: if (qmlApp.startUpDone) endSplash()
    Connections {
        target: vpnCore
        // The VPN page says why the Internet is blocked and offers the ways out.
        function onKillSwitchEventActivated() { mainWindow.raiseMainWindow() }
    }

    // Wide: two cards side by side; slim: the VPN page with the other pages over it.
    Rectangle {
        id: sidePane
        readonly property bool showing: mainWindow.wide || mainWindow.slimPage !== ""
        readonly property bool serversShown: mainWindow.wide ? modernUiSettings.serverListVisibleInWideMode
                                                              : mainWindow.slimPage === "servers"
        z: 1
        visible: showing || slideIn.running
        x: mainWindow.wide ? 16 : (showing ? 0 : mainWindow.width)
        y: mainWindow.wide ? 16 : 0
        width: mainWindow.wide ? (mainWindow.width - 48) / 2 : mainWindow.width
        height: mainWindow.wide ? mainWindow.height - 32 : mainWindow.height
        radius: mainWindow.wide ? 16 : 0
        color: Ui.appBackground
        border.width: mainWindow.wide ? 1 : 0
        border.color: Ui.border
        Behavior on x { enabled: !mainWindow.wide; NumberAnimation { id: slideIn; duration: 220; easing.type: Easing.OutCubic } }

        // Made when first shown, so that the window's first frame does not wait
        // for them; kept from then on.
        Loader {
            id: serverListLoader
            anchors.fill: parent
            anchors.bottomMargin: 8
            active: mainWindow.wide && modernUiSettings.serverListVisibleInWideMode
            visible: sidePane.serversShown
            sourceComponent: ServerListPage {
                backVisible: !mainWindow.wide
                onBack: mainWindow.closeSlimPage()
                onPicked: if (!mainWindow.wide) mainWindow.closeSlimPage()
            }
            onLoaded: active = true
        }
        Loader {
            id: settingsLoader
            anchors.fill: parent
            active: mainWindow.wide && !modernUiSettings.serverListVisibleInWideMode
            visible: !sidePane.serversShown
            sourceComponent: SettingsPage {
                backVisible: !mainWindow.wide
                onBack: mainWindow.closeSlimPage()
                onShowLogsRequested: mainWindow.showLogWindow()
                onSplitTunnelingRequested: mainWindow.openDialog("splitTunneling")
            }
            onLoaded: active = true
        }
    }

    Rectangle {
        id: vpnPane
        x: mainWindow.wide ? sidePane.x + sidePane.width + 16 : 0
        y: mainWindow.wide ? 16 : 0
        width: mainWindow.wide ? sidePane.width : mainWindow.width
        height: mainWindow.wide ? mainWindow.height - 32 : mainWindow.height
        radius: mainWindow.wide ? 16 : 0
        color: Ui.appBackground
        border.width: mainWindow.wide ? 1 : 0
        border.color: Ui.border
        VpnPage {
            id: vpnPage
            anchors.fill: parent
            serviceError: mainWindow.serviceError
            onMenuRequested: menu.open()
            onServerListRequested: mainWindow.showServerList()
        }
    }

    MenuPanel {
        id: menu
        objectName: "menu"
        onServerListRequested: mainWindow.showServerList()
        onSettingsRequested: mainWindow.showSettings()
        onDialogRequested: mainWindow.openDialog(name)
        onThreatLogRequested: mainWindow.showThreatLogWindow()
    }

    // The theme editor, in theme editor mode only.
    Loader {
        objectName: "themeEditor"
        active: env.themeEditorMode === true
        sourceComponent: ThemeEditorWindow {
            hostWindow: mainWindow
            visible: mainWindow.visible
        }
    }

    LoginPage {
        id: loginPage
        anchors.fill: parent
        z: 2
        // Hidden under the splash, so that a remembered login waits for the start-up work.
        visible: mainWindow.loginVisible && !mainWindow.starting
        onLoginPassed: {
            mainWindow.loginVisible = false
            qmlApp.loginPassed()
            qmlApp.checkForNewUpdate()
        }
    }

    SplashPage {
        objectName: "splash"
        anchors.fill: parent
        z: 3
        shown: mainWindow.starting
    }
}
