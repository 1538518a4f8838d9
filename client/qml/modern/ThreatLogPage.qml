import QtQuick 2.15
import QtQuick.Controls 2.15
import "n.controls"

// "Threat log": every domain the threat protection blocked, newest first, with
// how often and when; "Allow" lets a domain through from then on.
Item {
    id: page
    property bool backVisible: true
    property string message: ""
    signal back()

    Connections {
        target: threatLogModel
        function onAllowRefused(message) { page.message = message }
    }

    PageHeader {
        id: header
        x: Ui.pageMargin
        width: parent.width - 2 * Ui.pageMargin
        title: qsTr("Threat log")
        backVisible: page.backVisible
        onBack: page.back()
    }
    NTextField {
        id: search
        objectName: "threatSearch"
        anchors.top: header.bottom
        x: Ui.pageMargin
        width: parent.width - 2 * Ui.pageMargin
        label: qsTr("Search")
        placeholderText: qsTr("Domain")
        maximumLength: 253
        onTextChanged: threatLogModel.searchText = text
    }
    NLabel {
        id: messageLabel
        objectName: "threatMessage"
        anchors.top: search.bottom
        anchors.topMargin: visible ? 8 : 0
        x: Ui.pageMargin
        width: parent.width - 2 * Ui.pageMargin
        height: visible ? implicitHeight : 0
        visible: page.message.length > 0
        text: page.message
        color: Ui.error
        wrapMode: Text.WordWrap
        elide: Text.ElideNone
    }
    NLabel {
        anchors.top: messageLabel.bottom
        anchors.topMargin: 24
        x: Ui.pageMargin
        width: parent.width - 2 * Ui.pageMargin
        visible: list.count === 0
        text: threatLogModel.totalCount === 0 ? qsTr("No domain has been blocked yet.")
                                               : qsTr("No blocked domain matches the search.")
        role: "secondary"
        wrapMode: Text.WordWrap
        elide: Text.ElideNone
    }
    ListView {
        id: list
        objectName: "threatList"
        anchors.top: messageLabel.bottom
        anchors.topMargin: 16
        anchors.bottom: parent.bottom
        x: Ui.pageMargin
        width: parent.width - 2 * Ui.pageMargin
        clip: true
        spacing: 8
        model: threatLogModel
        ScrollBar.vertical: ScrollBar {}
        delegate: NCard {
            width: list.width
            implicitHeight: texts.implicitHeight + 24
            Column {
                id: texts
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 32 - allowSlot.width - 16
                spacing: 2
                NLabel { width: parent.width; text: model.domain; role: "emphasis"; textFormat: Text.PlainText }
                NLabel {
                    width: parent.width
                    role: "caption"
                    wrapMode: Text.WordWrap
                    elide: Text.ElideNone
                    text: qsTr("Blocked: %1").arg(model.count) + " · " + qsTr("first %1").arg(model.firstSeen)
                          + " · " + qsTr("last %1").arg(model.lastSeen)
                }
            }
            Item {
                id: allowSlot
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(allowButton.implicitWidth, allowedLabel.implicitWidth)
                height: allowButton.implicitHeight
                NButton {
                    id: allowButton
                    anchors.right: parent.right
                    visible: !model.allowed
                    kind: "secondary"
                    text: qsTr("Allow")
                    onClicked: {
                        page.message = ""
                        threatLogModel.allow(model.domain)
                    }
                }
                NLabel {
                    id: allowedLabel
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: model.allowed
                    text: qsTr("Allowed")
                    color: Ui.connected
                }
            }
        }
    }
}
