import QtQuick 2.15
import "n.controls"

// The chosen location; the whole card opens the server list.
NCard {
    id: card
    property string flagSource
    property string locationText
    property string detailText
    signal activated()

    implicitHeight: 64
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: qsTr("Location: %1").arg(locationText)
    Keys.onReturnPressed: activated()
    Keys.onEnterPressed: activated()
    Keys.onSpacePressed: activated()
    color: mouse.containsMouse ? Ui.selection : Ui.card

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 16
        Flag { source: card.flagSource; anchors.verticalCenter: parent.verticalCenter }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            NLabel { text: card.locationText.length > 0 ? card.locationText : qsTr("Not selected"); role: "emphasis"; width: card.width - 120 }
            NLabel { text: card.detailText; role: "caption"; width: card.width - 120; visible: text.length > 0 }
        }
    }
    NIcon {
        name: "chevron_right"
        color: Ui.secondaryText
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
    }
    AMouseAreaHandler { id: mouse; onActivated: card.activated() }
    NFocusRing { visible: card.activeFocus; radius: Ui.radius + 3 }
}
