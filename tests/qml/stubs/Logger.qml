import QtQuick 2.15

QtObject {
    property var lines: []
    function qmlLog(objectName, message) { lines = lines.concat([objectName + ": " + message]) }
}
