import QtQuick 2.15
import "."

// Body text in the shipped family; `role` picks the size and colour.
Text {
    property string role: "body" // caption, body, emphasis, title, state, secondary

    color: role === "caption" || role === "secondary" ? Ui.secondaryText : Ui.text
    font.family: Ui.fontFamily
    font.pixelSize: role === "caption" ? Ui.captionSize
                  : role === "emphasis" ? Ui.emphasisSize
                  : role === "title" ? Ui.titleSize
                  : role === "state" ? Ui.stateSize : Ui.bodySize
    font.weight: role === "title" || role === "state" || role === "emphasis" ? Font.DemiBold : Font.Normal
    elide: Text.ElideRight
    verticalAlignment: Text.AlignVCenter
}
