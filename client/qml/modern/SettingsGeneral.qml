import QtQuick 2.15
import "n.controls"
import "../shared/SettingsRules.js" as SettingsRules

// Settings, first column: authentication, start-up, kill switch, miscellaneous.
Column {
    id: column
    spacing: 16
    signal showLogsRequested()

    function load() {
        launchSwitch.checked = settings.launchAppOnStartup
        lastLocationSwitch.checked = settings.connectToLastLocation
        minimizedCombo.currentIndex = Math.max(0, minimizedCombo.indexOfValue(settings.startMinimized))
        killSwitch.checked = settings.killswitchEnabled
        localDevicesSwitch.checked = settings.allowAccessToLocalDevices
        reconnectSwitch.checked = settings.autoReconnectionOnError
        notificationsSwitch.checked = settings.showNotifications
        updateSwitch.checked = settings.autoUpdateEnabled
        languageCombo.currentIndex = languageSettings.languageIndex
        scaleCombo.currentIndex = settings.scaleIndex
        scrollBarCombo.currentIndex = settings.scrollBarPolicy
        loadCredentials()
    }
    function loadCredentials() {
        userField.text = settings.userName
        passwordField.text = settings.password
    }
    function saveData() {
        settings.launchAppOnStartup = launchSwitch.checked
        settings.connectToLastLocation = lastLocationSwitch.checked
        settings.startMinimized = minimizedCombo.currentValue
        settings.killswitchEnabled = killSwitch.checked
        settings.allowAccessToLocalDevices = localDevicesSwitch.checked
        settings.autoReconnectionOnError = reconnectSwitch.checked
        settings.showNotifications = notificationsSwitch.checked
        if (qmlApp.updateEnabled())
            settings.autoUpdateEnabled = updateSwitch.checked
        languageSettings.languageIndex = languageCombo.currentIndex
        settings.scaleIndex = scaleCombo.currentIndex
        settings.scrollBarPolicy = scrollBarCombo.currentIndex
    }
    function applyKillSwitch(on) {
        var local = SettingsRules.localDevicesAfterKillSwitch(on)
        localDevicesSwitch.checked = local.checked
        settings.killswitchEnabled = on
        settings.allowAccessToLocalDevices = local.checked
    }

    Component.onCompleted: load()
    onVisibleChanged: if (visible) loadCredentials()

    NSection {
        width: parent.width
        title: qsTr("Authentication")
        Column {
            width: parent.width
            spacing: 16
            NTextField { id: userField; width: parent.width; label: qsTr("Username"); maximumLength: env.maxUserNameOrEmailLength }
            NTextField { id: passwordField; width: parent.width; label: qsTr("Password"); echoMode: TextInput.Password; maximumLength: 256 }
            NButton {
                objectName: "updateCredentials"
                kind: "secondary"
                text: qsTr("Update")
                anchors.right: parent.right
                onClicked: {
                    settings.userName = userField.text
                    settings.password = passwordField.text
                    settings.saveGeneralSettings()
                }
            }
        }
    }
    NSection {
        width: parent.width
        title: qsTr("Startup")
        NSettingsRow {
            label: qsTr("Launch at system start")
            NSwitch { id: launchSwitch; text: qsTr("Launch at system start"); onToggled: settings.launchAppOnStartup = checked }
        }
        NSettingsRow {
            label: qsTr("Connect to the last location")
            description: qsTr("Connects as soon as the app starts")
            NSwitch { id: lastLocationSwitch; text: qsTr("Connect to the last location"); onToggled: settings.connectToLastLocation = checked }
        }
        NSettingsRow {
            label: qsTr("Start minimized")
            AComboBox {
                id: minimizedCombo
                accessibleName: qsTr("Start minimized")
                implicitWidth: 148
                textRole: "text"
                valueRole: "value"
                model: [
                    { text: qsTr("Disabled"), value: 0 },
                    { text: qsTr("In the system tray"), value: 1 },
                    { text: qsTr("In the taskbar"), value: 2 }
                ]
                onActivated: settings.startMinimized = currentValue
            }
        }
    }
    NSection {
        width: parent.width
        title: qsTr("Kill switch")
        NSettingsRow {
            label: qsTr("Kill switch")
            description: qsTr("Blocks the internet when the VPN drops")
            NSwitch {
                id: killSwitch
                objectName: "killSwitch"
                text: qsTr("Kill switch")
                onToggled: column.applyKillSwitch(checked)
            }
        }
        NSettingsRow {
            enabled: killSwitch.checked
            label: qsTr("Allow access to local network devices such as shares printers")
            description: killSwitch.checked ? "" : qsTr("Needs the kill switch")
            NSwitch {
                id: localDevicesSwitch
                objectName: "localDevicesSwitch"
                enabled: killSwitch.checked
                text: qsTr("Allow access to local network devices such as shares printers")
                onToggled: settings.allowAccessToLocalDevices = checked
            }
        }
    }
    RestoreNetworkSection {
        width: parent.width
    }
    NSection {
        width: parent.width
        title: qsTr("Miscellaneous")
        NSettingsRow {
            label: qsTr("Reconnect after an error")
            NSwitch { id: reconnectSwitch; text: qsTr("Reconnect after an error"); onToggled: settings.autoReconnectionOnError = checked }
        }
        NSettingsRow {
            label: qsTr("Show notifications")
            NSwitch { id: notificationsSwitch; text: qsTr("Show notifications"); onToggled: settings.showNotifications = checked }
        }
        NSettingsRow {
            visible: qmlApp.updateEnabled()
            label: qsTr("Update automatically")
            NSwitch { id: updateSwitch; text: qsTr("Update automatically"); onToggled: settings.autoUpdateEnabled = checked }
        }
        NSettingsRow {
            label: qsTr("Language")
            AComboBox {
                id: languageCombo
                accessibleName: qsTr("Language")
                model: languageSettings.languageList
                onActivated: languageSettings.languageIndex = currentIndex
            }
        }
        NSettingsRow {
            label: qsTr("Scale (restart required)")
            AComboBox {
                id: scaleCombo
                accessibleName: qsTr("Scale (restart required)")
                model: settings.scaleList
                onActivated: settings.scaleIndex = currentIndex
            }
        }
        NSettingsRow {
            label: qsTr("Scroll bars")
            AComboBox {
                id: scrollBarCombo
                accessibleName: qsTr("Scroll bars")
                model: [qsTr("Auto"), qsTr("Off"), qsTr("On")]
                onActivated: settings.scrollBarPolicy = currentIndex
            }
        }
        NSettingsRow {
            label: qsTr("Log")
            description: qsTr("What the app did, for support")
            NButton { kind: "secondary"; text: qsTr("Show logs"); onClicked: column.showLogsRequested() }
        }
    }
}
