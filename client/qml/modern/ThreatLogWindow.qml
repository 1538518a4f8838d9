import QtQuick 2.15
import QtQuick.Window 2.15
import "n.controls"

// The threat log in a window of its own.
Window {
    id: window
    title: qsTr("Threat log")
    width: 540
    height: 600
    minimumWidth: 400
    minimumHeight: 360
    color: Ui.appBackground
    ThreatLogPage {
        anchors.fill: parent
        backVisible: false
    }
}
