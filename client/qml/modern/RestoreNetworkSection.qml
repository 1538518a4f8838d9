import QtQuick 2.15
import "n.controls"

// "Restore my network": undoes what the protection left on the machine and
// tells what it found and changed.
NSection {
    id: section
    objectName: "restoreSection"
    title: qsTr("Network repair")
    property string message: ""
    property bool reportShown: false

    Connections {
        target: networkRestorer
        function onRefused(message) {
            section.message = message
            section.reportShown = false
        }
        function onFinished(inOrder) {
            section.reportShown = true
            section.message = inOrder ? qsTr("Your network is in order.")
                                      : qsTr("Some of your network could not be restored.")
        }
    }

    NSettingsRow {
        label: qsTr("Restore my network")
        description: qsTr("Lifts a leftover block, restores your DNS, removes old tunnels")
        NButton {
            objectName: "restoreNetwork"
            kind: "secondary"
            text: networkRestorer.running ? qsTr("Restoring...") : qsTr("Restore")
            enabled: !networkRestorer.running
            onClicked: {
                section.message = ""
                section.reportShown = false
                networkRestorer.start()
            }
        }
    }
    NLabel {
        objectName: "restoreMessage"
        visible: section.message.length > 0
        width: parent.width
        text: section.message
        role: "emphasis"
        color: section.reportShown && networkRestorer.inOrder ? Ui.text : Ui.error
        wrapMode: Text.WordWrap
    }
    NLabel {
        objectName: "restoreReport"
        visible: section.reportShown
        width: parent.width
        topPadding: 4
        text: networkRestorer.reportText
        role: "secondary"
        wrapMode: Text.WordWrap
        elide: Text.ElideNone
    }
}
