import QtQuick 2.15
import QtQuick.Controls 2.15
import "."

// A modal dialog: a title, its content, and the actions with the primary on the right.
Popup {
    id: dialog
    property string title
    default property alias content: body.data
    property alias actions: actionRow.data

    modal: true
    focus: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(440, parent ? parent.width - 48 : 440)
    padding: 24
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Ui.animation; easing.type: Easing.OutCubic }
        NumberAnimation { property: "scale"; from: 0.96; to: 1; duration: Ui.animation; easing.type: Easing.OutCubic }
    }
    exit: Transition { NumberAnimation { property: "opacity"; to: 0; duration: 150 } }

    background: Rectangle { radius: 16; color: Ui.card; border.color: Ui.border }
    Overlay.modal: Rectangle { color: Ui.dark ? "#99000000" : "#66000000" }

    contentItem: Column {
        spacing: 16
        NLabel { text: dialog.title; role: "title"; width: parent.width; Accessible.role: Accessible.Heading }
        Column { id: body; width: parent.width; spacing: 16 }
        Row {
            id: actionRow
            anchors.right: parent.right
            spacing: 8
            layoutDirection: Qt.LeftToRight
        }
    }
}
