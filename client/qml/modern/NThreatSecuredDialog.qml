import QtQuick 2.15
import "n.controls"

// Shown for every domain the filtering DNS proxy blocked.
NDialog {
    id: dialog
    property string domain
    title: qsTr("Threat secured")
    Row {
        width: parent.width
        spacing: 16
        NIcon { name: "gpp_good"; size: 40; color: Ui.connected }
        NLabel {
            width: parent.width - 56
            wrapMode: Text.WordWrap
            elide: Text.ElideNone
            textFormat: Text.PlainText
            text: qsTr("We’ve safely aborted connection on") + " " + dialog.domain + " " + qsTr("because it was infected")
        }
    }
    actions: [
        NButton {
            objectName: "allowThreat"
            kind: "secondary"
            text: qsTr("Allow")
            onClicked: {
                threatLogModel.allow(dialog.domain)
                dialog.close()
            }
        },
        NButton { text: qsTr("Close"); onClicked: dialog.close() }
    ]
}
