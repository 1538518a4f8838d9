import QtQuick 2.15
import "n.controls"

// "Account": who is logged in, with "Log out".
NDialog {
    id: dialog
    title: qsTr("Account")
    property var account: ({})

    onAboutToShow: account = qmlApp.account()

    Repeater {
        model: [
            { label: qsTr("Username"), value: dialog.account ? dialog.account.userName : "" },
            { label: qsTr("Status"), value: dialog.account ? dialog.account.status : "" },
            { label: qsTr("Updated"), value: dialog.account ? dialog.account.updated : "" },
            { label: qsTr("Created"), value: dialog.account ? dialog.account.created : "" }
        ]
        Item {
            width: parent.width
            height: 24
            NLabel { text: modelData.label; role: "secondary"; width: parent.width / 2 }
            NLabel { x: parent.width / 2; width: parent.width / 2; text: modelData.value || "—" }
        }
    }
    actions: [
        NButton { kind: "secondary"; text: qsTr("Log out"); iconName: "logout"; onClicked: { dialog.close(); qmlApp.logout() } },
        NButton { text: qsTr("Close"); onClicked: dialog.close() }
    ]
}
