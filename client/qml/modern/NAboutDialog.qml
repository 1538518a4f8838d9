import QtQuick 2.15
import "n.controls"

NDialog {
    id: dialog
    title: qsTr("About")
    Row {
        spacing: 16
        NIcon { name: "shield"; size: 48; color: Ui.accent }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            NLabel { text: "Orvane VPN"; role: "emphasis" }
            NLabel { text: qsTr("Version") + " " + sysInfo.appVersion(); role: "secondary" }
        }
    }
    actions: [ NButton { text: qsTr("Close"); onClicked: dialog.close() } ]
}
