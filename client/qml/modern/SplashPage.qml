import QtQuick 2.15
import "n.controls"

// The logo on the theme background while the client finishes starting; it
// fades out once `shown` turns false and takes every click meanwhile.
Rectangle {
    id: splash
    property bool shown: true
    // A brand's own logo, when its branding folder ships one; the theme gives a
    // "qrc:" address for built-in images, and the client ships none.
    readonly property string brandLogo: {
        var source = typeof nStyle !== "undefined" && nStyle.iconSourceMultiple
                     ? nStyle.iconSourceMultiple("n/horizontal-logo") : ""
        return source && source.indexOf("qrc:") !== 0 ? source : ""
    }

    color: Ui.appBackground
    opacity: shown ? 1 : 0
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: Ui.animation; easing.type: Easing.OutCubic } }

    Accessible.role: Accessible.Pane
    Accessible.name: qsTr("Starting Orvane VPN")

    MouseArea { anchors.fill: parent; hoverEnabled: true; acceptedButtons: Qt.AllButtons }

    Column {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -Ui.unit * 4
        spacing: Ui.unit * 5

        Image {
            visible: splash.brandLogo.length > 0
            source: splash.brandLogo
            sourceSize.width: 400
            fillMode: Image.PreserveAspectFit
            anchors.horizontalCenter: parent.horizontalCenter
        }
        // The built-in mark: the shield and the product name, as in the VPN page's header.
        Column {
            visible: splash.brandLogo.length === 0
            spacing: Ui.unit * 2
            anchors.horizontalCenter: parent.horizontalCenter
            NIcon {
                name: "shield"
                size: 96
                color: Ui.accent
                anchors.horizontalCenter: parent.horizontalCenter
            }
            NLabel {
                text: "Orvane VPN"
                font.pixelSize: Ui.stateSize
                font.weight: Font.DemiBold
                anchors.horizontalCenter: parent.horizontalCenter
            }
        }
        // Quiet busy dots in the theme's secondary text colour, pulsing in turn.
        Row {
            spacing: Ui.unit
            anchors.horizontalCenter: parent.horizontalCenter
            Accessible.role: Accessible.Indicator
            Accessible.name: qsTr("Starting")
            Repeater {
                model: 3
                Rectangle {
                    width: Ui.unit
                    height: Ui.unit
                    radius: width / 2
                    color: Ui.secondaryText
                    opacity: 0.25
                    SequentialAnimation on opacity {
                        running: splash.visible
                        loops: Animation.Infinite
                        PauseAnimation { duration: index * 180 }
                        NumberAnimation { to: 1; duration: 360; easing.type: Easing.InOutSine }
                        NumberAnimation { to: 0.25; duration: 360; easing.type: Easing.InOutSine }
                        PauseAnimation { duration: (2 - index) * 180 }
                    }
                }
            }
        }
    }
}
