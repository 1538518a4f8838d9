import QtQuick 2.15
import QtQuick.Controls 2.15
import "."

// A bare field without label, as the search box uses it.
TextField {
    id: control
    property string iconName: "search"
    implicitHeight: 44
    leftPadding: iconName.length > 0 ? 44 : 16
    rightPadding: 16
    color: Ui.text
    placeholderTextColor: Ui.secondaryText
    font.family: Ui.fontFamily
    font.pixelSize: Ui.bodySize
    selectByMouse: true
    Accessible.name: placeholderText
    background: Rectangle {
        radius: Ui.radius
        color: Ui.field
        border.width: control.activeFocus ? 2 : 1
        border.color: control.activeFocus ? Ui.accent : Ui.border
        NIcon {
            visible: control.iconName.length > 0
            name: control.iconName
            size: 20
            color: Ui.secondaryText
            x: 14
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
