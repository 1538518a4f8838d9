import QtQuick 2.15
import QtQuick.Controls 2.15
import "n.controls"

// The kill switch blocked the internet; closing restores it.
NDialog {
    id: dialog
    title: qsTr("Killswitch event")
    closePolicy: Popup.CloseOnEscape
    NLabel {
        width: parent.width
        wrapMode: Text.WordWrap
        text: qsTr("Connection to Internet is blocked")
    }
    actions: [ NButton { text: qsTr("Restore connection"); onClicked: dialog.close() } ]
    onClosed: {
        logger.qmlLog("MainWindow", "Restore connection to Internet")
        vpnCore.disableKillSwitch()
    }
}
