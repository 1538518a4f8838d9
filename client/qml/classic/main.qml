import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import "controls"
import "../modern"
import "../modern/n.controls"
import "../shared/MainWindowActions.js" as Actions

// The classic main window (400 wide): header, connect button, connection info and
// footer; the server list and the settings open as windows of their own.
ApplicationWindow {
    id: mainWindow
    property bool serviceError: false
    property var dialogs: ({})
    readonly property var dialogFiles: ({ about: "../modern/NAboutDialog.qml", feedback: "../modern/NBugReportDialog.qml",
                                          splitTunneling: "../modern/NSplitTunnelingDialog.qml",
                                          addIpAddress: "../modern/NAddIpAddressDialog.qml",
                                          threatSecured: "../modern/NThreatSecuredDialog.qml",
                                          killSwitchEvent: "../modern/NKillSwitchEventDialog.qml" })

    visible: false
    title: "Orvane VPN"
    width: 400
    height: env.windowHeight()
    minimumWidth: 400
    maximumWidth: 400
    minimumHeight: height
    maximumHeight: height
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
    function saveUnsavedData() { settingsWindow.saveData() }
    function setCriticalServiceError() { serviceError = true }
    // The classic style logs in from the settings' Authentication section.
    function gotoLoginPage() { raiseSettingsWindow() }
    function triggerVpnState() { vpnPage.pressConnect() }
    function raiseSettingsWindow() {
        settingsWindow.tabIndex = 0
        settingsWindow.show()
        settingsWindow.raise()
    }

    function openDialog(name) {
        if (!dialogs[name]) {
            var all = dialogs
            all[name] = Actions.makeDialog(Qt.resolvedUrl(dialogFiles[name]), mainWindow.contentItem, openDialog)
            dialogs = all
        }
        if (dialogs[name])
            dialogs[name].open()
        return dialogs[name]
    }

    onClosing: Actions.closeToTray(mainWindow, close)

    Connections {
        target: dnsProxy
        function onNewThreatDetected(domain) {
            var threat = mainWindow.openDialog("threatSecured")
            if (threat)
                threat.domain = domain
        }
    }
    Connections {
        target: vpnCore
        // The VPN page says why the Internet is blocked and offers the ways out.
        function onKillSwitchEventActivated() { mainWindow.raiseMainWindow() }
    }

    VpnPage {
        id: vpnPage
        anchors.fill: parent
        serviceError: mainWindow.serviceError
        onMenuRequested: menu.popup()
        onServerListRequested: serverWindow.show()
    }
    AContextMenu {
        id: menu
        MenuItem { text: qsTr("Server list"); onTriggered: serverWindow.show() }
        MenuItem { text: qsTr("Settings"); onTriggered: mainWindow.raiseSettingsWindow() }
        MenuItem { text: qsTr("Threat log"); onTriggered: { threatLogWindow.show(); threatLogWindow.raise() } }
        MenuItem { text: qsTr("Feedback"); onTriggered: mainWindow.openDialog("feedback") }
        MenuItem { text: qsTr("About"); onTriggered: mainWindow.openDialog("about") }
        MenuItem { text: qsTr("Quit"); onTriggered: qmlApp.onExitActionClicked() }
    }

    Window {
        id: serverWindow
        title: qsTr("Server list")
        width: 400
        height: mainWindow.height
        color: Ui.appBackground
        ServerListPage {
            anchors.fill: parent
            backVisible: false
            onPicked: serverWindow.close()
        }
    }

    Window {
        id: settingsWindow
        property alias tabIndex: settingsTabs.currentIndex
        function saveData() {
            generalColumn.saveData()
            advancedColumn.saveData()
            settings.saveGeneralSettings()
        }
        title: qsTr("Settings")
        width: 400
        height: mainWindow.height
        color: Ui.appBackground
        onClosing: saveData()

        TabBar {
            id: settingsTabs
            x: 16
            y: 16
            width: parent.width - 32
            padding: 4
            background: Rectangle { radius: Ui.radius; color: Ui.field; border.color: Ui.border }
            ATabButton { text: qsTr("General") }
            ATabButton { text: qsTr("Advanced") }
        }
        Flickable {
            anchors.top: settingsTabs.bottom
            anchors.topMargin: 16
            anchors.bottom: parent.bottom
            width: parent.width
            contentHeight: (settingsTabs.currentIndex === 0 ? generalColumn.height : advancedColumn.height) + 16
            clip: true
            ScrollBar.vertical: ScrollBar {}
            SettingsGeneral {
                id: generalColumn
                x: 16
                width: parent.width - 32
                visible: settingsTabs.currentIndex === 0
                onShowLogsRequested: logWindow.show()
            }
            SettingsConnection {
                id: advancedColumn
                x: 16
                width: parent.width - 32
                visible: settingsTabs.currentIndex === 1
                onSplitTunnelingRequested: mainWindow.openDialog("splitTunneling")
            }
        }
    }

    LogWindow { id: logWindow }
    ThreatLogWindow { id: threatLogWindow }
}
