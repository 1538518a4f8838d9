import QtQuick 2.15
import "."

// One glyph of the shipped Material icon font, named by its ligature ("settings").
Text {
    property string name
    property int size: 24

    text: name
    color: Ui.text
    font.family: Ui.iconFamily
    font.pixelSize: size
    width: size
    height: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
