import QtQuick 2.15
QtObject {
    property bool running: false
    property bool inOrder: true
    property string reportText: ""
    property int startCalls: 0
    signal refused(string message)
    signal finished(bool inOrder)
    function start() { startCalls++; return true }
}
