import QtQuick 2.15
import QtQuick.Controls 2.15
import "."

ToolTip {
    id: control
    delay: 400
    contentItem: NLabel { text: control.text; color: Ui.card; wrapMode: Text.WordWrap; elide: Text.ElideNone }
    background: Rectangle { radius: 8; color: Ui.text }
}
