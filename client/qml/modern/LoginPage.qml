import QtQuick 2.15
import QtQuick.Controls 2.15
import "n.controls"
import "../shared/InputRules.js" as InputRules
import "../shared/TextFit.js" as TextFit

// "Login to your account". An empty field never reaches the backend; the busy
// overlay ends with the backend's answer or, at the latest, with a time-out.
Rectangle {
    id: page
    property alias userName: userField.text
    property alias password: passwordField.text
    property string message
    property bool busy: false
    property bool shown: false // hiding before the first show must not touch "rememberMe"
    signal loginPassed()

    color: Ui.appBackground

    function logIn() {
        if (busy)
            return
        if (!InputRules.loginFieldsComplete(userField.text, passwordField.text)) {
            showMessage(qsTr("The username or password is not correct"))
            return
        }
        showMessage("")
        busy = true
        busyGuard.restart()
        networkApi.api2Login(userField.text, passwordField.text)
    }
    function showMessage(text) {
        message = TextFit.shorten(text, messageLabel.width, function (t) {
            metrics.text = t
            return metrics.advanceWidth
        })
    }

    TextMetrics { id: metrics; font: messageLabel.font }

    // The backend client ends every request after 20 s; this only guards against
    // an answer that never comes.
    Timer {
        id: busyGuard
        interval: 30000
        onTriggered: {
            page.busy = false
            page.showMessage(qsTr("The server did not answer. Please try again."))
        }
    }

    Connections {
        target: networkApi
        function onRequestLoginFinished(errorMessage) {
            if (!page.busy)
                return
            busyGuard.stop()
            page.busy = false
            page.showMessage(errorMessage)
            if (errorMessage.length === 0) {
                settings.userName = userField.text
                settings.password = passwordField.text
                settings.saveGeneralSettings()
                page.loginPassed()
            }
        }
    }

    onVisibleChanged: {
        if (visible) {
            shown = true
            rememberBox.checked = modernUiSettings.rememberMe
            if (modernUiSettings.rememberMe) {
                userField.text = settings.userName
                passwordField.text = settings.password
                if (userField.text.length > 0 && passwordField.text.length > 0)
                    logIn()
            }
            userField.input.forceActiveFocus()
        } else if (shown) {
            userField.text = ""
            passwordField.text = ""
            modernUiSettings.rememberMe = rememberBox.checked
            message = ""
        }
    }
    Component.onCompleted: if (visible) visibleChanged()

    NCard {
        id: card
        anchors.centerIn: parent
        width: Math.min(440, parent.width - 2 * Ui.pageMargin)
        height: form.implicitHeight + 64

        Column {
            id: form
            x: 32
            y: 32
            width: parent.width - 64
            spacing: 16

            NIcon { name: "shield"; size: 48; color: Ui.accent; anchors.horizontalCenter: parent.horizontalCenter }
            NLabel {
                text: qsTr("Login to your account")
                role: "title"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }
            NTextField {
                id: userField
                width: parent.width
                label: qsTr("Username")
                placeholderText: qsTr("Your user name")
                maximumLength: env.maxUserNameOrEmailLength
                enabled: !page.busy
                onAccepted: passwordField.input.forceActiveFocus()
            }
            NTextField {
                id: passwordField
                width: parent.width
                label: qsTr("Password")
                placeholderText: qsTr("Your password")
                echoMode: TextInput.Password
                maximumLength: 256
                enabled: !page.busy
                onAccepted: page.logIn()
            }
            Item {
                width: parent.width
                height: 40
                NCheckBox {
                    id: rememberBox
                    text: qsTr("Remember me")
                    anchors.verticalCenter: parent.verticalCenter
                }
                NButton {
                    visible: env.forgotPasswordItemVisible()
                    kind: "flat"
                    text: qsTr("Forgot password")
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    onClicked: uiUtils.openUrl(env.wesiteLink())
                }
            }
            NLabel {
                id: messageLabel
                width: parent.width
                height: 20
                text: page.message
                color: Ui.error
                role: "caption"
                font.pixelSize: Ui.bodySize
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
            NButton {
                id: loginButton
                width: parent.width
                text: qsTr("Log in")
                enabled: !page.busy
                onClicked: page.logIn()
            }
            Row {
                visible: env.signUpItemVisible()
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 4
                NLabel { text: qsTr("No account?"); role: "secondary"; anchors.verticalCenter: parent.verticalCenter }
                NButton {
                    kind: "flat"
                    text: qsTr("Sign up")
                    implicitWidth: contentItem.implicitWidth + 16
                    onClicked: uiUtils.openUrl(env.signUpItemLink())
                }
            }
        }
    }

    // Busy overlay: blocks input while the backend answers.
    Rectangle {
        anchors.fill: parent
        visible: page.busy
        color: Ui.dark ? "#99000000" : "#66ffffff"
        MouseArea { anchors.fill: parent; hoverEnabled: true }
        BusyIndicator {
            anchors.centerIn: parent
            running: page.busy
            Accessible.name: qsTr("Logging in")
        }
    }
}
