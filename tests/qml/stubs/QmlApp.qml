import QtQuick 2.15

QtObject {
    property bool connectionExists: false
    property bool startUpDone: true
    property var calls: []
    function record(name, args) { var c = calls.slice(); c.push({ name: name, args: args }); calls = c }
    function vpnConnectionAlreadyExists() { return connectionExists }
    function account() {
        return { userName: "anna.schmidt", status: "Active", updated: "2026-12-01", created: "2025-03-14" }
    }
    function loginPassed() { record("loginPassed", []) }
    function logout() { record("logout", []) }
    function setFavorite(id, set) { record("setFavorite", [id, set]) }
    function wireGuardIsSupported() { return true }
    function updateEnabled() { return true }
    function checkForNewUpdate() { record("checkForNewUpdate", []) }
    function onExitActionClicked() { record("quit", []) }
    function scheduleMinimizedMessage() { record("scheduleMinimizedMessage", []) }
}
