import QtQuick 2.15
QtObject {
    property var opened: []
    function openUrl(link) { opened = opened.concat([link]); return true }
    function openLogFolder() { opened = opened.concat(["logs"]) }
}
