import QtQuick 2.15
import QtQuick.Controls 2.15
import "n.controls"
import "../shared/InputRules.js" as InputRules
import "../shared/SettingsRules.js" as SettingsRules

// "Feedback": a bug report or a suggestion, optionally with the logs.
NDialog {
    id: dialog
    title: qsTr("Feedback")
    property bool sending: false
    property string message

    readonly property bool emailValid: InputRules.isValidEmail(emailField.text)
    readonly property bool complete: emailValid && descriptionArea.text.trim().length > 0

    function submit() {
        if (!complete || sending)
            return
        sending = true
        message = ""
        networkApi.api2RequestFeedback(SettingsRules.feedbackType(typeCombo.currentIndex), titleField.text,
                                       descriptionArea.text, emailField.text, attachBox.checked)
    }
    onAboutToShow: { message = ""; sending = false }

    Connections {
        target: networkApi
        function onRequestFeedbackFinished(errorMessage) {
            if (!dialog.sending)
                return
            dialog.sending = false
            if (networkApi.successMessage(errorMessage)) {
                logger.qmlLog("NBugReportDialog", "Sent")
                titleField.text = ""
                descriptionArea.text = ""
                dialog.close()
            } else {
                logger.qmlLog("NBugReportDialog", "Can't send support message!")
                dialog.message = errorMessage
            }
        }
    }

    Column {
        width: parent.width
        spacing: 8
        NLabel { text: qsTr("I would like to"); role: "caption" }
        AComboBox {
            id: typeCombo
            objectName: "typeCombo"
            width: parent.width
            accessibleName: qsTr("I would like to")
            model: [qsTr("Report a bug"), qsTr("Send a suggestion")]
        }
    }
    NTextField {
        id: titleField
        objectName: "titleField"
        width: parent.width
        label: qsTr("Title")
        maximumLength: env.maxUserNameOrEmailLength
    }
    NTextField {
        id: emailField
        objectName: "emailField"
        width: parent.width
        label: qsTr("Email")
        placeholderText: "name@example.com"
        maximumLength: env.maxUserNameOrEmailLength
        errorText: text.length > 0 && !dialog.emailValid ? qsTr("Enter an e-mail address such as name@example.com") : ""
    }
    Column {
        width: parent.width
        spacing: 8
        NLabel { text: qsTr("Description"); role: "caption" }
        ScrollView {
            width: parent.width
            height: 112
            TextArea {
                id: descriptionArea
                objectName: "descriptionArea"
                wrapMode: TextEdit.Wrap
                color: Ui.text
                font.family: Ui.fontFamily
                font.pixelSize: Ui.bodySize
                placeholderText: qsTr("What happened, and what did you expect?")
                placeholderTextColor: Ui.secondaryText
                Accessible.name: qsTr("Description")
                onTextChanged: if (length > env.maxFeedbackMessageLength) remove(env.maxFeedbackMessageLength, length)
                background: Rectangle {
                    radius: Ui.radius
                    color: Ui.field
                    border.width: descriptionArea.activeFocus ? 2 : 1
                    border.color: descriptionArea.activeFocus ? Ui.accent : Ui.border
                }
            }
        }
    }
    NCheckBox { id: attachBox; text: qsTr("Attach logs"); checked: true }
    NLabel {
        visible: dialog.message.length > 0
        width: parent.width
        wrapMode: Text.WordWrap
        color: Ui.error
        text: dialog.message
    }
    actions: [
        NButton { kind: "secondary"; text: qsTr("Cancel"); onClicked: dialog.close() },
        NButton { objectName: "submitButton"; text: dialog.sending ? qsTr("Sending…") : qsTr("Submit"); enabled: dialog.complete && !dialog.sending; onClicked: dialog.submit() }
    ]
}
