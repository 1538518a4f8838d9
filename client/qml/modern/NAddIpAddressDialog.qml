import QtQuick 2.15
import "n.controls"

// "Add IP address": an IPv4 address or range that split tunnelling may keep
// outside the tunnel; the list model holds the rule (form, duplicates, and
// nothing that would take the VPN server or the tunnel's network outside).
NDialog {
    id: dialog
    title: qsTr("Add IP address")
    signal addressAdded(string address)

    readonly property string address: field.text.trim()
    readonly property string error: address.length > 0 ? splitTunnelingListModel.entryError(address) : ""
    readonly property bool valid: address.length > 0 && error.length === 0

    function add() {
        if (!valid)
            return
        addressAdded(address)
        close()
    }
    onAboutToShow: { field.text = ""; field.input.forceActiveFocus() }

    NTextField {
        id: field
        objectName: "addressField"
        width: parent.width
        label: qsTr("Enter an IP address")
        placeholderText: "10.0.0.1 / 10.0.0.0/24"
        maximumLength: 18
        errorText: dialog.error
        onAccepted: dialog.add()
    }
    actions: [
        NButton { kind: "secondary"; text: qsTr("Cancel"); onClicked: dialog.close() },
        NButton { objectName: "addButton"; text: qsTr("Add"); enabled: dialog.valid; onClicked: dialog.add() }
    ]
}
