import QtQuick 2.15
import QtQuick.Controls 2.15
import "."

// A 40×40 round button with one icon; `accessibleName` is what a reader says.
ToolButton {
    id: control
    property string iconName
    property string accessibleName
    property color iconColor: Ui.text

    implicitWidth: 40
    implicitHeight: 40
    focusPolicy: Qt.StrongFocus
    Accessible.name: accessibleName
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    contentItem: NIcon { name: control.iconName; color: control.iconColor; anchors.centerIn: parent }
    background: Rectangle {
        radius: width / 2
        color: control.down || control.hovered ? Ui.selection : "transparent"
        NFocusRing { visible: control.visualFocus; radius: width / 2 }
    }
    NToolTip { text: control.accessibleName; visible: control.hovered && text.length > 0 }
}
