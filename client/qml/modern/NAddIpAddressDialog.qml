import QtQuick 2.15
import "n.controls"
import "../shared/InputRules.js" as InputRules

// "Add IP address": only a full IPv4 address without leading zeros is taken.
NDialog {
    id: dialog
    title: qsTr("Add IP address")
    signal addressAdded(string address)

    readonly property string address: field.text.trim()
    readonly property bool valid: InputRules.isValidIpv4(address)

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
        placeholderText: "10.0.0.1"
        maximumLength: 15
        errorText: dialog.address.length > 0 && !dialog.valid ? qsTr("Enter four numbers from 0 to 255, such as 10.0.0.1") : ""
        onAccepted: dialog.add()
    }
    actions: [
        NButton { kind: "secondary"; text: qsTr("Cancel"); onClicked: dialog.close() },
        NButton { objectName: "addButton"; text: qsTr("Add"); enabled: dialog.valid; onClicked: dialog.add() }
    ]
}
