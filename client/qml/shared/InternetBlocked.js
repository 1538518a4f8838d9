.pragma library
.import "VpnConnectionHandler.js" as Handler
// The panel that stands in for the connect button while the kill switch keeps the
// Internet blocked after an end the user did not ask for.

// While an attempt runs, its own block is in place and the button is back.
function isShown(core) {
    return core.internetBlocked === true && core.connectionState === Handler.Disconnected
}

function explanation(reason, time, server) {
    var text = qsTr("Internet blocked because %1.").arg(reason)
    if (time.length > 0)
        text += " " + (server.length > 0 ? qsTr("Since %1, server %2.").arg(time).arg(server)
                                         : qsTr("Since %1.").arg(time))
    return text
}

// A new attempt: its block replaces the one in place without a gap.
function reconnect(app, core, showToolTip) {
    return Handler.press(app, core, showToolTip)
}

// The user closes the kill switch event: the block goes.
function restore(core, logger) {
    logger.qmlLog("MainWindow", "Restore connection to Internet")
    core.disableKillSwitch()
}
