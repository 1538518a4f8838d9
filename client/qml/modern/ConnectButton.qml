import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Shapes 1.15
import "n.controls"
import "../shared/VpnConnectionHandler.js" as Handler

// The one primary action: off (outlined), connecting (turning ring, still
// pressable to cancel), on (filled). Its label says what a press does.
AbstractButton {
    id: button
    property int connectionState: 0
    readonly property bool on: connectionState === Handler.Connected
    readonly property bool busy: Handler.isBusy(connectionState)
    readonly property string actionText: on || busy ? qsTr("Switch OFF") : qsTr("Switch ON")

    implicitWidth: 160
    implicitHeight: 160
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: actionText
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    opacity: enabled ? 1 : Ui.disabledOpacity

    background: Item {
        Rectangle {
            anchors.centerIn: parent
            width: parent.width + 48
            height: width
            radius: width / 2
            color: button.on ? Ui.accentSoft : "transparent"
            border.width: button.on ? 0 : 1
            border.color: Ui.border
            opacity: 0.8
        }
        Rectangle {
            id: face
            anchors.fill: parent
            radius: width / 2
            color: button.on ? Ui.accent : Ui.card
            border.width: button.on ? 0 : 3
            border.color: button.busy ? Ui.border : Ui.accent
            scale: button.down ? 0.97 : 1
            Behavior on color { ColorAnimation { duration: Ui.animation; easing.type: Easing.OutCubic } }
            Behavior on scale { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
        }
        // The connecting ring: the only continuous animation, stopped once a state is reached.
        Shape {
            id: ring
            anchors.fill: parent
            visible: button.busy
            layer.enabled: true
            layer.samples: 4
            ShapePath {
                strokeColor: Ui.accent
                strokeWidth: 4
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                PathAngleArc {
                    centerX: ring.width / 2; centerY: ring.height / 2
                    radiusX: ring.width / 2 - 2; radiusY: ring.height / 2 - 2
                    startAngle: -90; sweepAngle: 100
                }
            }
            RotationAnimator on rotation {
                from: 0; to: 360; duration: 1200; loops: Animation.Infinite
                running: ring.visible
            }
        }
        NFocusRing { visible: button.visualFocus; radius: width / 2 }
    }
    contentItem: Item {
      Column {
        anchors.centerIn: parent
        spacing: 4
        NIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "power_settings_new"
            size: 48
            color: button.on ? Ui.textOnAccent : Ui.accent
        }
        NLabel {
            anchors.horizontalCenter: parent.horizontalCenter
            text: button.actionText
            font.weight: Font.DemiBold
            color: button.on ? Ui.textOnAccent : Ui.text
        }
      }
    }
}
