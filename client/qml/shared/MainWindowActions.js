// What both styles' main windows do alike. Not a library: it reads the client's
// context objects (logger, settings, splitTunnelingListModel, qmlApp, sysInfo).

// Makes a dialog from its file, wired to the window's openDialog(name); null and
// a log line when it cannot be made.
function makeDialog(url, parentItem, openDialog) {
    var component = Qt.createComponent(url)
    var object = component.status === Component.Ready ? component.createObject(parentItem) : null
    if (!object) {
        logger.qmlLog("MainWindow", "Cannot create object '" + url + "'")
        return null
    }
    if (object.addAddressRequested)
        object.addAddressRequested.connect(function () { openDialog("addIpAddress") })
    if (object.addressAdded)
        object.addressAdded.connect(addSplitTunnelingAddress)
    return object
}

function addSplitTunnelingAddress(address) {
    splitTunnelingListModel.addIpAddress(address)
    settings.splitTunnelingIpList = splitTunnelingListModel.list()
}

// The close button keeps the client in the tray (minimised on Ubuntu sessions).
function closeToTray(window, close) {
    close.accepted = false
    if (sysInfo.desktopSessionUbuntu()) {
        window.showMinimized()
        return
    }
    window.hide()
    qmlApp.scheduleMinimizedMessage()
}
