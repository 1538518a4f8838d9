import QtQuick 2.15
import QtQuick.Controls 2.15
import "n.controls"

// One row of the server list: a section header, a country or a server.
ItemDelegate {
    id: row
    property bool header: false
    property bool country: false
    property bool indented: false
    property bool favorite: false
    property bool favoriteVisible: true
    property bool expanded: false
    property bool current: false
    property string flagSource
    property string title
    property string detail
    signal favoriteToggled()
    signal fastestRequested()

    height: header ? 40 : detail.length > 0 ? 56 : 48
    focusPolicy: Qt.NoFocus
    Accessible.name: title + (detail.length > 0 ? ", " + detail : "")
    // The keyboard's row, while the list has the focus; the chosen server has its accent colour.
    highlighted: ListView.isCurrentItem && ListView.view !== null && ListView.view.activeFocus

    contentItem: Item {
        Flag {
            id: flag
            visible: !row.header
            x: row.indented ? 24 : 0
            anchors.verticalCenter: parent.verticalCenter
            source: row.flagSource
        }
        Column {
            anchors.left: row.header ? parent.left : flag.right
            anchors.leftMargin: row.header ? 0 : 16
            anchors.right: trailing.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            NLabel {
                width: parent.width
                text: row.title
                role: row.header ? "caption" : "body"
                font.weight: row.header || row.country || row.current ? Font.DemiBold : Font.Normal
                font.capitalization: row.header ? Font.AllUppercase : Font.MixedCase
                color: row.current ? Ui.accent : row.header ? Ui.secondaryText : Ui.text
            }
            NLabel { width: parent.width; text: row.detail; role: "caption"; visible: text.length > 0 && !row.header }
        }
        Row {
            id: trailing
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            NIconButton {
                visible: row.country
                iconName: "bolt"
                iconColor: Ui.secondaryText
                accessibleName: qsTr("Fastest server in %1").arg(row.title)
                onClicked: row.fastestRequested()
            }
            NIconButton {
                visible: row.favoriteVisible && !row.header && !row.country
                iconName: row.favorite ? "star" : "star_border"
                iconColor: row.favorite ? Ui.warning : Ui.secondaryText
                accessibleName: row.favorite ? qsTr("Remove from favourites") : qsTr("Add to favourites")
                onClicked: row.favoriteToggled()
            }
            NIcon {
                visible: row.header || row.country
                name: row.expanded ? "expand_less" : "expand_more"
                color: Ui.secondaryText
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
    background: Rectangle {
        radius: Ui.radius
        color: row.highlighted ? Ui.selection : row.hovered ? Qt.rgba(Ui.selection.r, Ui.selection.g, Ui.selection.b, 0.6) : "transparent"
    }
}
