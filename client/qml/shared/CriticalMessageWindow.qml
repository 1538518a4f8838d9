import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtQuick.Window 2.15

// Shown instead of the pages when the client cannot run. Closing it ends the
// client: without the pages there is nothing else it could do.
Window {
    id: root

    readonly property color backgroundColor: "#FFFFFF"
    readonly property color textColor: "#1B1F29"
    readonly property color secondaryTextColor: "#5B6475"
    readonly property color accentColor: "#2F6BFF"
    readonly property color errorColor: "#D32F2F"

    function setMessage(text) {
        messageLabel.text = text
    }

    title: "Orvane VPN"
    width: 440
    height: 240
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    visible: true
    color: backgroundColor
    flags: Qt.Dialog

    onClosing: Qt.quit()

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        Label {
            Layout.fillWidth: true
            text: qsTr("Critical error, exiting (Click 'Show logs' for details).")
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: root.textColor
            wrapMode: Text.WordWrap
        }

        Label {
            id: messageLabel
            objectName: "messageLabel"
            Layout.fillWidth: true
            Layout.fillHeight: true
            font.pixelSize: 14
            color: root.errorColor
            wrapMode: Text.WordWrap
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8

            Button {
                text: qsTr("Show logs")
                flat: true
                visible: typeof uiUtils !== "undefined"
                onClicked: uiUtils.openLogFolder()
            }

            Button {
                text: qsTr("Close")
                highlighted: true
                palette.button: root.accentColor
                palette.buttonText: "#FFFFFF"
                onClicked: Qt.quit()
            }
        }
    }
}
