import QtQuick 2.15
import QtQuick.Controls 2.15
import "n.controls"

// The menu: pages, the two display switches, dialogs and quit.
Drawer {
    id: panel
    signal serverListRequested()
    signal settingsRequested()
    signal dialogRequested(string name)
    signal threatLogRequested()

    readonly property bool iconOnly: modernUiSettings.menuInIconMode
    edge: Qt.RightEdge
    width: iconOnly ? 88 : 300
    height: parent ? parent.height : 812
    background: Rectangle { color: Ui.menu }

    function pick(action) {
        close()
        action()
    }

    Column {
        x: 16
        y: 16
        width: panel.width - 32
        spacing: 4

        Item {
            width: parent.width
            height: 48
            NLabel { visible: !panel.iconOnly; text: qsTr("Menu"); role: "title"; anchors.verticalCenter: parent.verticalCenter }
            NIconButton {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                iconName: panel.iconOnly ? "keyboard_double_arrow_left" : "keyboard_double_arrow_right"
                accessibleName: panel.iconOnly ? qsTr("Show menu texts") : qsTr("Show icons only")
                onClicked: modernUiSettings.menuInIconMode = !modernUiSettings.menuInIconMode
            }
        }
        MenuRow { text: qsTr("Server list"); iconName: "public"; iconOnly: panel.iconOnly; onClicked: panel.pick(panel.serverListRequested) }
        MenuRow { text: qsTr("Settings"); iconName: "settings"; iconOnly: panel.iconOnly; onClicked: panel.pick(panel.settingsRequested) }
        MenuRow { text: qsTr("Threat log"); iconName: "gpp_good"; iconOnly: panel.iconOnly; onClicked: panel.pick(panel.threatLogRequested) }
        MenuRow {
            text: qsTr("Dark mode"); iconName: "dark_mode"; iconOnly: panel.iconOnly; hasSwitch: true
            switchOn: modernUiSettings.darkMode
            onToggled: modernUiSettings.darkMode = on
        }
        MenuRow {
            text: qsTr("Wide screen"); iconName: "width_full"; iconOnly: panel.iconOnly; hasSwitch: true
            switchOn: modernUiSettings.wideMode
            onToggled: modernUiSettings.wideMode = on
        }
        Rectangle { width: parent.width; height: 1; color: Ui.border }
        MenuRow { text: qsTr("Feedback"); iconName: "feedback"; iconOnly: panel.iconOnly; onClicked: panel.pick(function () { panel.dialogRequested("feedback") }) }
        MenuRow { text: qsTr("Account"); iconName: "account_circle"; iconOnly: panel.iconOnly; onClicked: panel.pick(function () { panel.dialogRequested("account") }) }
        MenuRow { text: qsTr("About"); iconName: "info"; iconOnly: panel.iconOnly; onClicked: panel.pick(function () { panel.dialogRequested("about") }) }
        Rectangle { width: parent.width; height: 1; color: Ui.border }
        MenuRow { text: qsTr("Quit"); iconName: "power_settings_new"; iconOnly: panel.iconOnly; onClicked: panel.pick(function () { qmlApp.onExitActionClicked() }) }
    }
}
