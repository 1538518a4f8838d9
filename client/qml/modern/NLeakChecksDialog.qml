import QtQuick 2.15
import QtQuick.Controls 2.15
import "n.controls"

// Each check of the leak self-test with its result and what it saw.
NDialog {
    id: dialog
    property var selfTest: null
    signal checkAgainRequested()

    title: qsTr("Protection check")
    NLabel {
        width: parent.width
        wrapMode: Text.WordWrap
        role: "secondary"
        text: qsTr("After each connection the client checks that nothing leaves past the tunnel.")
    }
    Column {
        width: parent.width
        spacing: 8
        Repeater {
            model: dialog.selfTest ? dialog.selfTest.checks : []
            delegate: Item {
                width: parent.width
                height: 48
                Accessible.role: Accessible.StaticText
                Accessible.name: modelData.name + ": " + modelData.text
                NIcon {
                    id: mark
                    size: 20
                    anchors.verticalCenter: parent.verticalCenter
                    name: modelData.result === "passed" ? "check_circle"
                        : modelData.result === "leak" ? "error_outline"
                        : modelData.result === "skipped" ? "remove_circle_outline"
                        : modelData.result === "pending" ? "hourglass_empty" : "help_outline"
                    color: modelData.result === "passed" ? Ui.connected
                         : modelData.result === "leak" ? Ui.error
                         : modelData.result === "unknown" ? Ui.warning : Ui.secondaryText
                }
                Column {
                    anchors.left: mark.right
                    anchors.leftMargin: 16
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    NLabel { width: parent.width; text: modelData.name + " · " + modelData.text; role: "emphasis"; font.pixelSize: Ui.bodySize }
                    NLabel { width: parent.width; text: modelData.seen; role: "caption"; visible: text.length > 0 }
                }
            }
        }
    }
    actions: [
        NButton { text: qsTr("Check again"); kind: "secondary"; onClicked: dialog.checkAgainRequested() },
        NButton { text: qsTr("Close"); onClicked: dialog.close() }
    ]
}
