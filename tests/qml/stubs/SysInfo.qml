import QtQuick 2.15
QtObject {
    function appVersion() { return "1.0.0" }
    function desktopSessionUbuntu() { return false }
}
