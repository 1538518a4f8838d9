import QtQuick 2.15
import QtQuick.Controls 2.15
import "."

SpinBox {
    id: control
    property string accessibleName
    editable: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: accessibleName
    font.family: Ui.fontFamily
    font.pixelSize: Ui.bodySize
    background: Rectangle { radius: Ui.radius; color: Ui.field; border.color: control.activeFocus ? Ui.accent : Ui.border }
}
