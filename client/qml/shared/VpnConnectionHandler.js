.pragma library
// What a press of the connect button does, by connection state. Shared by both
// styles and by the tray's Connect/Disconnect entry (triggerVpnState).

var Disconnected = 0
var Preparing = 1
var Connecting = 2
var Connected = 3
var Disconnecting = 4

// Returns { action: "connect" | "disconnect" | "toolTip" | "none", text }.
function pressAction(connectionAlreadyExists, connectionState) {
    if (connectionAlreadyExists)
        return { action: "toolTip", text: qsTr("VPN connection already exists") }
    switch (connectionState) {
    case Disconnected:
        return { action: "connect", text: "" }
    case Preparing:
    case Connecting:
    case Connected:
        return { action: "disconnect", text: "" }
    case Disconnecting:
        return { action: "toolTip", text: qsTr("Disconnection in progress...") }
    default:
        // Reconnecting, Error and Unknown settle by themselves.
        return { action: "none", text: "" }
    }
}

// Carries out a press on the context objects; showToolTip(text) shows a message.
function press(qmlApp, vpnCore, showToolTip) {
    var step = pressAction(qmlApp.vpnConnectionAlreadyExists(), vpnCore.connectionState)
    if (step.action === "connect")
        vpnCore.connectToVpn()
    else if (step.action === "disconnect")
        vpnCore.disconnectFromVpn()
    else if (step.action === "toolTip")
        showToolTip(step.text)
    return step.action
}

// The words of the state line and the caption of the button for a state.
function stateTitle(connectionState) {
    switch (connectionState) {
    case Preparing:
    case Connecting:
    case 5: // Reconnecting
        return qsTr("Connecting…")
    case Connected:
        return qsTr("Protected")
    case Disconnecting:
        return qsTr("Disconnecting…")
    default:
        return qsTr("Not protected")
    }
}

function isBusy(connectionState) {
    return connectionState === Preparing || connectionState === Connecting
            || connectionState === Disconnecting || connectionState === 5
}
