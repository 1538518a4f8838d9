import QtQuick 2.15
import "n.controls"

// A page title with an optional back button.
Item {
    id: header
    property string title
    property bool backVisible: true
    signal back()

    height: 64
    Row {
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        NIconButton {
            visible: header.backVisible
            iconName: "arrow_back"
            accessibleName: qsTr("Back")
            onClicked: header.back()
        }
        NLabel { text: header.title; role: "title"; anchors.verticalCenter: parent.verticalCenter }
    }
}
