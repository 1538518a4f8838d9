import QtQuick 2.15
import "n.controls"

// The public address as the internet sees it, with its flag.
NCard {
    id: row
    readonly property var place: vpnCore.currentLocation
    readonly property string address: place ? place.ip() : ""

    implicitHeight: 64
    Accessible.name: vpnCore.currentIpInfoText + " " + address
    Row {
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 16
        Flag {
            anchors.verticalCenter: parent.verticalCenter
            source: row.place && row.address.length > 0 ? row.place.countryFlagSource() : ""
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            NLabel { text: row.address.length > 0 ? row.address : "—"; role: "emphasis" }
            NLabel { text: vpnCore.currentIpInfoText; role: "caption" }
        }
    }
    NIcon {
        name: vpnCore.vpnConnected ? "lock" : "lock_open"
        color: vpnCore.vpnConnected ? Ui.connected : Ui.secondaryText
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
    }
}
