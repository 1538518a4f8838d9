import QtQuick 2.15
import QtQuick.Controls 2.15
import "."

// A round switch; `text` is its accessible name (the row shows the label).
Switch {
    id: control
    implicitWidth: 52
    implicitHeight: 40
    focusPolicy: Qt.StrongFocus
    Accessible.name: text
    opacity: enabled ? 1 : Ui.disabledOpacity
    Keys.onReturnPressed: toggle()
    Keys.onEnterPressed: toggle()

    indicator: Rectangle {
        width: 44
        height: 24
        radius: 12
        anchors.verticalCenter: parent.verticalCenter
        x: control.leftPadding
        color: control.checked ? Ui.switchOn : Ui.switchOff
        Behavior on color { ColorAnimation { duration: Ui.animation } }
        Rectangle {
            width: 18; height: 18; radius: 9
            y: 3
            x: control.checked ? parent.width - width - 3 : 3
            color: Ui.knob
            Behavior on x { NumberAnimation { duration: Ui.animation; easing.type: Easing.OutCubic } }
        }
        NFocusRing { visible: control.visualFocus; radius: 15 }
    }
    contentItem: Item {}
}
