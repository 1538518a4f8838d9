import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15

// The main window until the pages take its place: the functions the program
// calls by name, and the product's name.
ApplicationWindow {
    id: mainWindow

    function raiseMainWindow() {
        show()
        raise()
        requestActivate()
    }
    function saveUnsavedData() {
    }
    function setCriticalServiceError() {
        stateLabel.text = qsTr("System service is not running!")
    }
    function gotoLoginPage() {
    }
    function triggerVpnState() {
    }
    function raiseSettingsWindow() {
        raiseMainWindow()
    }

    title: "Orvane VPN"
    width: 540
    height: 812
    visible: false
    color: "#FFFFFF"

    Label {
        id: stateLabel
        anchors.centerIn: parent
        text: "Orvane VPN"
        font.pixelSize: 28
        color: "#1B1F29"
    }
}
