import QtQuick 2.15
import "n.controls"

// The leak self-test's result under the connect area: one pill with an icon and
// the result in words; a click opens the checks one by one.
Item {
    id: badge
    // The self-test object: status, statusText and checks.
    property var selfTest: null
    readonly property int status: selfTest ? selfTest.status : 0
    signal detailsRequested()

    // The self-test's states.
    readonly property int checking: 1
    readonly property int protectedState: 2
    readonly property int leakFound: 3

    readonly property color tone: status === protectedState ? Ui.connected
                                : status === leakFound ? Ui.error
                                : status === checking ? Ui.secondaryText : Ui.warning

    implicitHeight: 40
    activeFocusOnTab: pill.visible
    Accessible.role: Accessible.Button
    Accessible.name: qsTr("Protection check: %1").arg(selfTest ? selfTest.statusText : "")
    Accessible.description: qsTr("Shows each check")
    Keys.onReturnPressed: detailsRequested()
    Keys.onEnterPressed: detailsRequested()
    Keys.onSpacePressed: detailsRequested()

    Rectangle {
        id: pill
        visible: badge.status !== 0
        anchors.centerIn: parent
        height: 36
        width: Math.min(badge.width, content.implicitWidth + 32)
        radius: height / 2
        color: mouse.containsMouse ? Ui.selection : Ui.card
        border.width: 1
        border.color: badge.tone

        Row {
            id: content
            anchors.centerIn: parent
            spacing: 8
            NIcon {
                size: 20
                anchors.verticalCenter: parent.verticalCenter
                color: badge.tone
                name: badge.status === badge.protectedState ? "verified_user"
                    : badge.status === badge.leakFound ? "error_outline"
                    : badge.status === badge.checking ? "hourglass_empty" : "help_outline"
            }
            NLabel {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, badge.width - 64 - 20)
                role: "emphasis"
                font.pixelSize: Ui.bodySize
                color: badge.status === badge.checking ? Ui.secondaryText : Ui.text
                text: badge.selfTest ? badge.selfTest.statusText : ""
            }
            NIcon {
                size: 16
                anchors.verticalCenter: parent.verticalCenter
                color: Ui.secondaryText
                name: "info_outline"
            }
        }
        AMouseAreaHandler { id: mouse; onActivated: badge.detailsRequested() }
    }
    NFocusRing { visible: badge.activeFocus; anchors.fill: pill; radius: pill.radius + 3 }
}
