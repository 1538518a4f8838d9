import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtQuick.Window 2.15

// Offers the newer version the update check found.
Window {
    id: root

    property string version: ""

    readonly property color backgroundColor: "#FFFFFF"
    readonly property color textColor: "#1B1F29"
    readonly property color accentColor: "#2F6BFF"

    function setVersion(newVersion) {
        version = newVersion
    }

    title: "Orvane VPN"
    width: 400
    height: 180
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    visible: true
    color: backgroundColor
    flags: Qt.Dialog

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        Label {
            objectName: "questionLabel"
            Layout.fillWidth: true
            Layout.fillHeight: true
            text: qsTr("New version found.\nDo you want to update to version %1?").arg(root.version)
            font.pixelSize: 14
            color: root.textColor
            wrapMode: Text.WordWrap
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8

            Button {
                text: qsTr("Skip")
                flat: true
                onClicked: root.close()
            }

            Button {
                text: qsTr("Update")
                highlighted: true
                palette.button: root.accentColor
                palette.buttonText: "#FFFFFF"
                onClicked: {
                    root.close()
                    qmlApp.startUpdateProcess()
                }
            }
        }
    }
}
