import QtQuick 2.15
import "n.controls"

// "Account": who is logged in, with "Log out".
NDialog {
    id: dialog
    title: qsTr("Account")
    property var account: ({})

    onAboutToShow: account = qmlApp.account()

    // The account's getters may be properties or invokable methods.
    function field(name) {
        if (!account)
            return ""
        var value = account[name]
        return typeof value === "function" ? account[name]() : value
    }

    Repeater {
        model: [
            { label: qsTr("Username"), value: dialog.field("userName") },
            { label: qsTr("Status"), value: dialog.field("status") },
            { label: qsTr("Updated"), value: dialog.field("updated") },
            { label: qsTr("Created"), value: dialog.field("created") }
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
