import QtQuick 2.15
import QtQuick.Controls 2.15
import "."

// A radio choice with a label and an optional one-line description under it.
RadioButton {
    id: control
    property string description

    implicitHeight: description.length > 0 ? 56 : 48
    focusPolicy: Qt.StrongFocus
    Accessible.name: text
    opacity: enabled ? 1 : Ui.disabledOpacity
    leftPadding: 0
    spacing: 12

    indicator: Rectangle {
        width: 20; height: 20; radius: 10
        x: control.leftPadding
        anchors.verticalCenter: parent.verticalCenter
        color: "transparent"
        border.width: 2
        border.color: control.checked ? Ui.accent : Ui.secondaryText
        Rectangle {
            anchors.centerIn: parent
            width: 10; height: 10; radius: 5
            color: Ui.accent
            visible: control.checked
        }
        NFocusRing { visible: control.visualFocus; radius: 13 }
    }
    contentItem: Item {
        Column {
            x: control.indicator.width + control.spacing
            width: parent.width - x
            anchors.verticalCenter: parent.verticalCenter
            NLabel { text: control.text; width: parent.width }
            NLabel {
                visible: control.description.length > 0
                text: control.description
                role: "caption"
                width: parent.width
            }
        }
    }
}
