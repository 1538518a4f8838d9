import QtQuick 2.15
import QtQuick.Controls 2.15
import "."

// A drop-down in the field look; `accessibleName` names it for readers.
ComboBox {
    id: control
    property string accessibleName

    implicitHeight: 40
    implicitWidth: 180
    focusPolicy: Qt.StrongFocus
    Accessible.name: accessibleName
    opacity: enabled ? 1 : Ui.disabledOpacity
    font.family: Ui.fontFamily
    font.pixelSize: Ui.bodySize

    contentItem: NLabel {
        leftPadding: 12
        rightPadding: 32
        text: control.displayText
    }
    indicator: NIcon {
        name: "expand_more"
        size: 20
        color: Ui.secondaryText
        x: control.width - width - 8
        anchors.verticalCenter: parent.verticalCenter
    }
    background: Rectangle {
        radius: Ui.radius
        color: Ui.field
        border.width: control.visualFocus ? 2 : 1
        border.color: control.visualFocus ? Ui.accent : Ui.border
    }
    delegate: ItemDelegate {
        width: control.width
        height: 40
        highlighted: control.highlightedIndex === index
        contentItem: NLabel {
            text: control.textRole ? (Array.isArray(control.model) ? modelData[control.textRole]
                                                                   : model[control.textRole])
                                   : modelData
        }
        background: Rectangle { color: parent.highlighted ? Ui.selection : Ui.card }
    }
    popup: Popup {
        y: control.height + 4
        width: control.width
        implicitHeight: Math.min(contentItem.implicitHeight + 16, 320)
        padding: 8
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.popup.visible ? control.delegateModel : null
            currentIndex: control.highlightedIndex
        }
        background: Rectangle { radius: Ui.radius; color: Ui.card; border.color: Ui.border }
    }
}
