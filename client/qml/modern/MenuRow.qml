import QtQuick 2.15
import QtQuick.Controls 2.15
import "n.controls"

// One row of the menu panel: icon, label, and an optional switch on the right.
ItemDelegate {
    id: item
    property string iconName
    property bool iconOnly: false
    property bool hasSwitch: false
    property alias switchOn: toggle.checked
    signal toggled(bool on)

    width: parent ? parent.width : 240
    height: 48
    focusPolicy: Qt.StrongFocus
    Accessible.name: text
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    onClicked: if (hasSwitch) { toggle.toggle(); toggled(toggle.checked) }

    contentItem: Item {
        NIcon {
            id: icon
            name: item.iconName
            color: Ui.secondaryText
            anchors.verticalCenter: parent.verticalCenter
        }
        NLabel {
            visible: !item.iconOnly
            text: item.text
            anchors.left: icon.right
            anchors.leftMargin: 16
            anchors.right: item.hasSwitch ? toggle.left : parent.right
            anchors.verticalCenter: parent.verticalCenter
        }
        NSwitch {
            id: toggle
            visible: item.hasSwitch && !item.iconOnly
            text: item.text
            focusPolicy: Qt.NoFocus
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            onToggled: item.toggled(checked)
        }
    }
    background: Rectangle {
        radius: Ui.radius
        color: item.down || item.hovered ? Ui.selection : "transparent"
        NFocusRing { visible: item.visualFocus; radius: Ui.radius + 3 }
    }
}
