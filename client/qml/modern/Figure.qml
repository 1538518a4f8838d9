import QtQuick 2.15
import "n.controls"

// One figure of the traffic row: value (16), unit and caption (12).
Column {
    property string value
    property string unit
    property string caption
    spacing: 2
    Accessible.name: caption + " " + value + " " + unit
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 4
        NLabel { text: value; role: "emphasis" }
        NLabel { text: unit; role: "caption"; anchors.baseline: parent.children[0].baseline }
    }
    NLabel { text: caption; role: "caption"; anchors.horizontalCenter: parent.horizontalCenter }
}
