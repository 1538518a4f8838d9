import QtQuick 2.15

QtObject {
    property bool vpnConnectionInfoVisible: true
    property bool hasDnsProxy: true
    property bool themeEditorMode: false
    property int maxUserNameOrEmailLength: 64
    property int maxFeedbackMessageLength: 1024
    function forgotPasswordItemVisible() { return true }
    function signUpItemVisible() { return true }
    function signUpItemLink() { return "https://example.invalid/signup" }
    function wesiteLink() { return "https://example.invalid/" }
    function wireGuardProtocolName() { return "WireGuard" }
    function windowHeight() { return 650 }
}
