import QtQuick 2.15
QtObject {
    property bool isRunning: false
    signal newThreatDetected(string domain)
}
