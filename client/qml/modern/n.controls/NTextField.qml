import QtQuick 2.15
import QtQuick.Controls 2.15
import "."

// A field with its label above, the hint inside and the error below.
Column {
    id: field
    property alias text: input.text
    property alias placeholderText: input.placeholderText
    property alias echoMode: input.echoMode
    property alias maximumLength: input.maximumLength
    property alias validator: input.validator
    property alias input: input
    property string label
    property string errorText
    signal accepted()

    spacing: 8
    opacity: enabled ? 1 : Ui.disabledOpacity

    NLabel {
        visible: field.label.length > 0
        text: field.label
        role: "caption"
        width: parent.width
    }
    TextField {
        id: input
        width: parent.width
        implicitHeight: 44
        leftPadding: 16
        rightPadding: 16
        color: Ui.text
        placeholderTextColor: Ui.secondaryText
        selectionColor: Ui.accent
        selectedTextColor: Ui.textOnAccent
        font.family: Ui.fontFamily
        font.pixelSize: Ui.bodySize
        selectByMouse: true
        Accessible.name: field.label.length > 0 ? field.label : placeholderText
        onAccepted: field.accepted()
        background: Rectangle {
            radius: Ui.radius
            color: Ui.field
            border.width: input.activeFocus ? 2 : 1
            border.color: field.errorText.length > 0 ? Ui.error : input.activeFocus ? Ui.accent : Ui.border
        }
    }
    NLabel {
        visible: field.errorText.length > 0
        text: field.errorText
        role: "caption"
        color: Ui.error
        width: parent.width
        wrapMode: Text.WordWrap
        elide: Text.ElideNone
    }
}
