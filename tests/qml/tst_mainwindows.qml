import QtQuick 2.15
import QtTest 1.2

// Both styles' main windows load and give the client its six page functions.
TestCase {
    name: "MainWindows"

    function test_pageFunctions_data() {
        return [
            { tag: "modern", file: "../../client/qml/modern/main.qml" },
            { tag: "classic", file: "../../client/qml/classic/main.qml" },
        ]
    }
    function test_pageFunctions(data) {
        var component = Qt.createComponent(Qt.resolvedUrl(data.file))
        compare(component.status, Component.Ready, component.errorString())
        var window = component.createObject(null)
        verify(window)
        var names = ["raiseMainWindow", "saveUnsavedData", "setCriticalServiceError",
                     "gotoLoginPage", "triggerVpnState", "raiseSettingsWindow"]
        for (var i = 0; i < names.length; ++i)
            compare(typeof window[names[i]], "function", names[i])

        // The modern window makes its settings page when it is first shown:
        // before that there is nothing unsaved.
        settings.saveCount = 0
        if (data.tag === "modern") {
            window.saveUnsavedData()
            compare(settings.saveCount, 0)
            window.showSettings()
        }
        window.saveUnsavedData()
        verify(settings.saveCount > 0)

        vpnCore.calls = []
        vpnCore.connectionState = 0
        window.triggerVpnState()
        compare(vpnCore.calls[0].name, "connectToVpn")
        window.destroy()
    }

    function test_modernDialogsAreMadeOnceAndKept() {
        var window = Qt.createComponent(Qt.resolvedUrl("../../client/qml/modern/main.qml")).createObject(null)
        var names = ["about", "account", "feedback", "addIpAddress", "splitTunneling", "threatSecured", "killSwitchEvent"]
        for (var i = 0; i < names.length; ++i) {
            var first = window.dialog(names[i])
            verify(first, names[i])
            compare(window.dialog(names[i]), first)
        }
        window.gotoLoginPage()
        verify(window.loginVisible)
        window.destroy()
    }

    function test_splitTunnelingAddressReachesSettings() {
        var window = Qt.createComponent(Qt.resolvedUrl("../../client/qml/modern/main.qml")).createObject(null)
        window.dialog("splitTunneling").addAddressRequested()
        var addDialog = window.dialog("addIpAddress")
        tryVerify(function () { return addDialog.opened })
        addDialog.addressAdded("10.0.0.1")
        compare(splitTunnelingListModel.get(0).text, "10.0.0.1")
        verify(settings.splitTunnelingIpList.indexOf("10.0.0.1") !== -1)
        window.destroy()
    }

    // The theme editor exists in theme editor mode only; its edits and its
    // "Save" go to the theme.
    function test_themeEditorWindow() {
        var window = Qt.createComponent(Qt.resolvedUrl("../../client/qml/modern/main.qml")).createObject(null)
        var loader = findChild(window, "themeEditor")
        verify(loader)
        verify(!loader.item)
        env.themeEditorMode = true
        tryVerify(function () { return loader.item !== null })
        var editor = loader.item
        compare(themeViewModels.themeListModel.currentSectionName, "General")
        editor.apply("accentColor", "#ff0000")
        compare(themeViewModels.themeListModel.updates.length, 1)
        compare(themeViewModels.themeListModel.updates[0][1], "#ff0000")
        editor.saveTheme()
        verify(editor.status.indexOf("modern.ini") !== -1, editor.status)
        env.themeEditorMode = false
        verify(!loader.item)
        window.destroy()
    }

    // The splash covers the window until the client's start-up work is done; then
    // the login layer shows, on a first run as after it, and only then may a
    // remembered login go out.
    function test_splashHandsOverToTheLoginLayer_data() {
        return [
            { tag: "set-up completed", setupCompleted: true },
            { tag: "first run", setupCompleted: false },
        ]
    }
    function test_splashHandsOverToTheLoginLayer(data) {
        settings.setupCompleted = data.setupCompleted
        settings.userName = "anna"
        settings.password = "secret"
        modernUiSettings.rememberMe = true
        networkApi.logins = []
        qmlApp.startUpDone = false
        var window = Qt.createComponent(Qt.resolvedUrl("../../client/qml/modern/main.qml")).createObject(null)
        var splash = findChild(window, "splash")
        verify(splash.visible)
        verify(window.starting)
        compare(networkApi.logins.length, 0)

        qmlApp.startUpDone = true
        verify(!window.starting)
        verify(window.loginVisible)
        compare(networkApi.logins.length, 1)
        compare(networkApi.logins[0], ["anna", "secret"])
        tryVerify(function () { return !splash.visible })

        // Later changes of the start-up state never bring the splash back.
        qmlApp.startUpDone = false
        qmlApp.startUpDone = true
        verify(!splash.visible)
        compare(networkApi.logins.length, 1)
        window.destroy()
        settings.setupCompleted = true
        settings.userName = ""
        settings.password = ""
        modernUiSettings.rememberMe = false
    }

    // A client whose start-up work ended before the window was made shows no splash.
    function test_noSplashAfterStartUp() {
        qmlApp.startUpDone = true
        var window = Qt.createComponent(Qt.resolvedUrl("../../client/qml/modern/main.qml")).createObject(null)
        verify(!window.starting)
        verify(window.loginVisible)
        tryVerify(function () { return !findChild(window, "splash").visible })
        window.destroy()
    }
}
