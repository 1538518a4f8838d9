import QtQuick 2.15
import "."

// The visible keyboard focus around a control.
Rectangle {
    anchors.fill: parent
    anchors.margins: -3
    color: "transparent"
    border.width: 2
    border.color: Ui.accent
}
