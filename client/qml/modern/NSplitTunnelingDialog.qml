import QtQuick 2.15
import QtQuick.Controls 2.15
import "n.controls"

// "Split Tunneling": addresses that bypass the tunnel. Apps cannot be added: the
// system routes by address only. A connection takes the list when it starts, so
// a change while connected reconnects.
NDialog {
    id: dialog
    title: qsTr("Split Tunneling")
    signal addAddressRequested()

    NSettingsRow {
        label: qsTr("Enabled")
        NSwitch {
            text: qsTr("Enabled")
            checked: settings.splitTunnelingEnabled
            onToggled: settings.splitTunnelingEnabled = checked
        }
    }
    Rectangle {
        width: parent.width
        height: 200
        radius: Ui.radius
        color: Ui.field
        border.color: Ui.border
        ListView {
            id: list
            anchors.fill: parent
            anchors.margins: 8
            clip: true
            model: splitTunnelingListModel
            delegate: Item {
                width: list.width
                height: 40
                NIcon { id: icon; name: "lan"; size: 20; color: Ui.secondaryText; x: 8; anchors.verticalCenter: parent.verticalCenter }
                NLabel { anchors.left: icon.right; anchors.leftMargin: 12; anchors.verticalCenter: parent.verticalCenter; text: model.text }
                NIconButton {
                    objectName: "removeButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "close"
                    iconColor: Ui.secondaryText
                    accessibleName: qsTr("Remove %1").arg(model.text)
                    onClicked: {
                        splitTunnelingListModel.removeEntry(index)
                        settings.splitTunnelingIpList = splitTunnelingListModel.list()
                    }
                }
            }
        }
        NLabel {
            anchors.centerIn: parent
            visible: list.count === 0
            text: qsTr("No items to display")
            role: "secondary"
        }
    }
    Row {
        spacing: 8
        NButton { kind: "secondary"; iconName: "add"; text: qsTr("Add address"); onClicked: dialog.addAddressRequested() }
        NButton { kind: "secondary"; iconName: "apps"; text: qsTr("Add app"); enabled: false }
    }
    NLabel {
        width: parent.width
        role: "caption"
        wrapMode: Text.WordWrap
        text: qsTr("Apps cannot be added: traffic is split by address only.")
    }
    NLabel {
        objectName: "reconnectNote"
        width: parent.width
        role: "caption"
        wrapMode: Text.WordWrap
        text: vpnCore.vpnConnected ? qsTr("The VPN reconnects to apply a change to this list.")
                                   : qsTr("The list applies when the VPN connects.")
    }
    actions: [ NButton { text: qsTr("Close"); onClicked: dialog.close() } ]
}
