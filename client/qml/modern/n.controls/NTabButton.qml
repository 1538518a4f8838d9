import QtQuick 2.15
import QtQuick.Controls 2.15
import "."

TabButton {
    id: control
    implicitHeight: 40
    focusPolicy: Qt.StrongFocus
    Accessible.name: text
    contentItem: NLabel {
        text: control.text
        horizontalAlignment: Text.AlignHCenter
        font.weight: Font.DemiBold
        color: control.checked ? Ui.textOnAccent : Ui.secondaryText
    }
    background: Rectangle {
        radius: 10
        color: control.checked ? Ui.accent : "transparent"
        Behavior on color { ColorAnimation { duration: Ui.animation } }
        NFocusRing { visible: control.visualFocus; radius: 12 }
    }
}
