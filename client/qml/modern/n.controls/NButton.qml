import QtQuick 2.15
import QtQuick.Controls 2.15
import "."

// Push button: "primary" (filled accent), "secondary" (outlined) or "flat".
Button {
    id: control
    property string kind: "primary"
    property string iconName: ""

    implicitHeight: 40
    implicitWidth: Math.max(96, contentItem.implicitWidth + 32)
    focusPolicy: Qt.StrongFocus
    Accessible.name: text
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    opacity: enabled ? 1 : Ui.disabledOpacity

    contentItem: Item {
      implicitWidth: contentRow.implicitWidth
      implicitHeight: contentRow.implicitHeight
      Row {
        id: contentRow
        spacing: 8
        anchors.centerIn: parent
        NIcon {
            visible: control.iconName.length > 0
            name: control.iconName
            size: 20
            color: label.color
        }
        NLabel {
            id: label
            text: control.text
            role: "body"
            font.weight: Font.DemiBold
            color: control.kind === "primary" ? Ui.textOnAccent : Ui.accent
        }
      }
    }
    background: Rectangle {
        radius: Ui.radius
        color: control.kind === "primary" ? (control.down ? Qt.darker(Ui.accent, 1.15) : Ui.accent)
             : (control.down || control.hovered ? Ui.selection : "transparent")
        border.width: control.kind === "secondary" ? 1 : 0
        border.color: Ui.border
        NFocusRing { visible: control.visualFocus; radius: parent.radius + 3 }
    }
}
