import QtQuick 2.15
import QtQuick.Controls 2.15
import "."

CheckBox {
    id: control
    focusPolicy: Qt.StrongFocus
    Accessible.name: text
    leftPadding: 0
    spacing: 12
    indicator: Rectangle {
        width: 20; height: 20; radius: 6
        x: control.leftPadding
        anchors.verticalCenter: parent.verticalCenter
        color: control.checked ? Ui.accent : "transparent"
        border.width: 2
        border.color: control.checked ? Ui.accent : Ui.secondaryText
        NIcon { anchors.centerIn: parent; name: "check"; size: 16; color: Ui.textOnAccent; visible: control.checked }
        NFocusRing { visible: control.visualFocus; radius: 9 }
    }
    contentItem: NLabel {
        leftPadding: control.indicator.width + control.spacing
        text: control.text
    }
}
