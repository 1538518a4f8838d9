import QtQuick 2.15
import "."

// One settings row: label, optional one-line description, and the control on the right.
Item {
    id: row
    property string label
    property string description
    default property alias control: controlSlot.data

    implicitHeight: Math.max(description.length > 0 ? 56 : 48, texts.implicitHeight + 16)
    width: parent ? parent.width : 200

    Column {
        id: texts
        anchors.left: parent.left
        anchors.right: controlSlot.left
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        NLabel { text: row.label; width: parent.width; wrapMode: Text.WordWrap; maximumLineCount: 3; opacity: row.enabled ? 1 : Ui.disabledOpacity }
        NLabel {
            visible: row.description.length > 0
            text: row.description
            role: "caption"
            width: parent.width
            wrapMode: Text.WordWrap
            maximumLineCount: 2
        }
    }
    Item {
        id: controlSlot
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
