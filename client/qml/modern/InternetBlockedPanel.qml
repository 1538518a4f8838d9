import QtQuick 2.15
import "n.controls"
import "../shared/InternetBlocked.js" as Blocked

// In place of the connect button while the kill switch keeps the Internet
// blocked after an end the user did not ask for: why, since when, on which
// server, and the two ways out.
NCard {
    id: panel
    signal reconnectRequested()
    signal restoreRequested()

    implicitHeight: content.implicitHeight + 40
    border.width: 1
    border.color: Ui.error
    Accessible.role: Accessible.AlertMessage
    Accessible.name: explanation.text

    Column {
        id: content
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 16
        Item {
            width: parent.width
            height: Math.max(blockIcon.height, explanation.implicitHeight)
            NIcon { id: blockIcon; name: "block"; color: Ui.error }
            NLabel {
                id: explanation
                anchors.left: blockIcon.right
                anchors.leftMargin: 8
                anchors.right: parent.right
                role: "emphasis"
                wrapMode: Text.WordWrap
                maximumLineCount: 4
                text: Blocked.explanation(vpnCore.internetBlockReason, vpnCore.internetBlockTime,
                                          vpnCore.internetBlockServer)
            }
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            NButton { text: qsTr("Restore Internet"); kind: "secondary"; onClicked: panel.restoreRequested() }
            NButton { text: qsTr("Reconnect"); onClicked: panel.reconnectRequested() }
        }
    }
}
