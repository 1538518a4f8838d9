import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import "n.controls"
import "../shared/LogLine.js" as LogLine

// "Log": the client's log lines, coloured by level.
Window {
    id: window
    title: qsTr("Log")
    width: 760
    height: 480
    minimumWidth: 480
    minimumHeight: 320
    color: Ui.appBackground

    function lineColor(line) {
        var level = LogLine.level(line)
        return level === "critical" ? Ui.error : level === "warning" ? Ui.warning : Ui.text
    }

    Row {
        id: bar
        x: 16
        height: 56
        spacing: 16
        NButton { anchors.verticalCenter: parent.verticalCenter; kind: "secondary"; iconName: "folder_open"; text: qsTr("Open"); onClicked: uiUtils.openLogFolder() }
        NCheckBox { id: autoscroll; anchors.verticalCenter: parent.verticalCenter; text: qsTr("Autoscroll"); checked: true }
    }
    NCard {
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 16
        anchors.topMargin: 0
        ListView {
            id: list
            anchors.fill: parent
            anchors.margins: 8
            clip: true
            model: logListModel
            ScrollBar.vertical: ScrollBar {}
            delegate: Text {
                width: list.width
                text: model.Text
                color: window.lineColor(model.Text)
                font.family: "monospace"
                font.pixelSize: Ui.captionSize
                wrapMode: Text.WrapAnywhere
                textFormat: Text.PlainText
            }
            onCountChanged: if (autoscroll.checked) positionViewAtEnd()
            Component.onCompleted: positionViewAtEnd()
        }
    }
}
