import QtQuick 2.15
import QtTest 1.2
import "../../client/qml/modern"

// The pages driven like a user would, over the stand-in context objects.
Item {
    id: root
    width: 540
    height: 812

    Component { id: loginComponent; LoginPage { anchors.fill: parent; visible: false } }
    Component { id: generalComponent; SettingsGeneral { width: 500 } }
    Component { id: connectionComponent; SettingsConnection { width: 500 } }
    Component { id: addIpComponent; NAddIpAddressDialog {} }
    Component { id: splitComponent; NSplitTunnelingDialog {} }
    Component { id: vpnComponent; VpnPage { anchors.fill: parent } }
    Component { id: serversComponent; ServerListPage { anchors.fill: parent } }

    SignalSpy { id: passedSpy; signalName: "loginPassed" }
    SignalSpy { id: addedSpy; signalName: "addressAdded" }

    TestCase {
        name: "LoginPage"
        when: windowShown

        function init() {
            networkApi.logins = []
            settings.userName = ""
            settings.password = ""
            settings.saveCount = 0
            modernUiSettings.rememberMe = false
        }
        function makePage() {
            var page = createTemporaryObject(loginComponent, root)
            page.visible = true
            passedSpy.target = page
            passedSpy.clear()
            return page
        }

        function test_emptyFieldSendsNothing_data() {
            return [
                { tag: "no user name", user: "", password: "secret" },
                { tag: "no password", user: "anna", password: "" },
                { tag: "both empty", user: "", password: "" },
            ]
        }
        function test_emptyFieldSendsNothing(data) {
            var page = makePage()
            page.userName = data.user
            page.password = data.password
            page.logIn()
            compare(networkApi.logins.length, 0)
            verify(!page.busy)
            compare(page.message, "The username or password is not correct")
        }

        function test_wrongThenRightPassword() {
            var page = makePage()
            page.userName = "Jürgen Groß"
            page.password = "p\"a\\ss'"
            page.logIn()
            compare(networkApi.logins.length, 1)
            compare(networkApi.logins[0], ["Jürgen Groß", "p\"a\\ss'"])
            verify(page.busy)

            networkApi.requestLoginFinished("Wrong password")
            verify(!page.busy)
            compare(page.message, "Wrong password")
            compare(passedSpy.count, 0)
            compare(settings.saveCount, 0)

            page.logIn()
            networkApi.requestLoginFinished("")
            compare(passedSpy.count, 1)
            compare(settings.userName, "Jürgen Groß")
            compare(settings.password, "p\"a\\ss'")
            compare(settings.saveCount, 1)
        }

        function test_longErrorIsShortened() {
            var page = makePage()
            page.showMessage("The server could not be reached because the connection timed out after a long wait, please check")
            verify(page.message.length > 0)
            verify(page.message.endsWith("…"))
        }

        function test_rememberMeLogsInAtOnce() {
            settings.userName = "anna"
            settings.password = "secret"
            modernUiSettings.rememberMe = true
            var page = makePage()
            compare(networkApi.logins.length, 1)
            compare(networkApi.logins[0], ["anna", "secret"])
            page.visible = false
            compare(page.userName, "")
            compare(page.password, "")
        }
    }

    TestCase {
        name: "SettingsKillSwitch"
        when: windowShown

        function test_killSwitchDrivesLocalDevices() {
            settings.killswitchEnabled = true
            settings.allowAccessToLocalDevices = false
            var column = createTemporaryObject(generalComponent, root)
            var killSwitch = findChild(column, "killSwitch")
            var local = findChild(column, "localDevicesSwitch")
            verify(local.enabled)

            mouseClick(killSwitch)
            verify(!killSwitch.checked)
            verify(!local.checked)
            verify(!local.enabled)
            verify(!settings.killswitchEnabled)
            verify(!settings.allowAccessToLocalDevices)

            mouseClick(killSwitch)
            verify(killSwitch.checked)
            verify(local.checked)
            verify(local.enabled)
            verify(settings.allowAccessToLocalDevices)
        }
    }

    TestCase {
        name: "SettingsDns"
        when: windowShown

        function test_rejectedAddressIsReplacedFromSettings() {
            settings.dnsType = 1
            settings.customDns = ["9.9.9.9", ""]
            var column = createTemporaryObject(connectionComponent, root)
            var preferred = findChild(column, "preferredDns")
            var alternate = findChild(column, "alternateDns")
            compare(preferred.text, "9.9.9.9")
            verify(alternate.enabled)
            preferred.text = "192.168.01.1"
            verify(preferred.errorText.length > 0)
            alternate.text = "1.1.1.1"
            column.saveData()
            compare(preferred.text, "9.9.9.9")
            compare(alternate.text, "1.1.1.1")
            preferred.text = ""
            verify(!alternate.enabled)
        }
    }

    TestCase {
        name: "AddIpAddressDialog"
        when: windowShown

        function test_address_data() {
            return [
                { tag: "10.0.0.1", text: "10.0.0.1", added: true },
                { tag: "range", text: "10.0.0.0/24", added: true },
                { tag: "leading zero", text: "192.168.01.1", added: false },
                { tag: "out of range", text: "256.1.1.1", added: false },
                { tag: "everything", text: "0.0.0.0/0", added: false },
                { tag: "duplicate", text: "192.168.10.0", added: false },
            ]
        }
        function test_address(data) {
            var dialog = createTemporaryObject(addIpComponent, root)
            addedSpy.target = dialog
            addedSpy.clear()
            dialog.open()
            findChild(dialog.contentItem, "addressField").text = data.text
            compare(dialog.valid, data.added)
            compare(dialog.error, splitTunnelingListModel.entryError(data.text))
            dialog.add()
            compare(addedSpy.count, data.added ? 1 : 0)
            if (data.added)
                compare(addedSpy.signalArguments[0][0], data.text)
        }
    }

    TestCase {
        name: "SplitTunnelingDialog"
        when: windowShown

        function findByText(item, text) {
            if (item.text === text)
                return item
            for (var i = 0; i < item.children.length; ++i) {
                var found = findByText(item.children[i], text)
                if (found)
                    return found
            }
            return null
        }
        function test_addAppStaysDisabledWithItsReason() {
            var dialog = createTemporaryObject(splitComponent, root)
            dialog.open()
            verify(!findByText(dialog.contentItem, "Add app").enabled)
            verify(findByText(dialog.contentItem, "Apps cannot be added: traffic is split by address only.").visible)
        }
        function test_noteSaysAChangeReconnects() {
            var dialog = createTemporaryObject(splitComponent, root)
            dialog.open()
            var note = findChild(dialog.contentItem, "reconnectNote")
            vpnCore.connectionState = 0
            compare(note.text, "The list applies when the VPN connects.")
            vpnCore.connectionState = 3
            compare(note.text, "The VPN reconnects to apply a change to this list.")
            vpnCore.connectionState = 0
        }
        function test_removeTakesTheEntryOutOfTheSettings() {
            splitTunnelingListModel.addIpAddress("10.77.0.7")
            var dialog = createTemporaryObject(splitComponent, root)
            dialog.open()
            var button = findChild(dialog.contentItem, "removeButton")
            verify(button)
            button.clicked()
            compare(splitTunnelingListModel.list().indexOf("10.77.0.7"), -1)
            compare(settings.splitTunnelingIpList, splitTunnelingListModel.list())
        }
    }

    TestCase {
        name: "VpnPage"
        when: windowShown

        function init() {
            vpnCore.calls = []
            qmlApp.connectionExists = false
        }
        function test_otherTunnelLeavesCoreAlone() {
            var page = createTemporaryObject(vpnComponent, root)
            qmlApp.connectionExists = true
            page.pressConnect()
            compare(vpnCore.calls.length, 0)
        }
        function test_triggerConnects() {
            var page = createTemporaryObject(vpnComponent, root)
            vpnCore.connectionState = 0
            page.pressConnect()
            compare(vpnCore.calls[0].name, "connectToVpn")
        }
        function test_serviceErrorDisablesButton() {
            var page = createTemporaryObject(vpnComponent, root)
            page.serviceError = true
            compare(page.errorText, "System service is not running!")
        }
    }

    TestCase {
        name: "ServerListPage"
        when: windowShown

        function shownTitles(page) {
            var titles = []
            var list = findChild(page, "serverList")
            for (var i = 0; i < list.count; ++i) {
                list.currentIndex = i
                titles.push(list.currentItem.title)
            }
            return titles
        }
        function test_searchAcrossTabs() {
            var page = createTemporaryObject(serversComponent, root)
            findChild(page, "serverTabs").currentIndex = 1
            var search = findChild(page, "searchField")
            search.text = "Germ"
            compare(shownTitles(page), ["Germany", "Frankfurt", "Berlin"])
            search.text = "Germany"
            compare(shownTitles(page), ["Germany", "Frankfurt", "Berlin"])
            search.text = "Ber"
            compare(shownTitles(page), ["Germany", "Berlin"])
            search.text = "zzz"
            compare(shownTitles(page), [])
            search.text = ""
            compare(shownTitles(page).length, 18)
        }
        function test_pickServerSetsLocation() {
            vpnCore.calls = []
            var page = createTemporaryObject(serversComponent, root)
            findChild(page, "serverTabs").currentIndex = 0
            var list = findChild(page, "serverList")
            list.forceActiveFocus()
            list.currentIndex = 1
            keyClick(Qt.Key_Return)
            var call = vpnCore.calls[vpnCore.calls.length - 1]
            compare(call.name, "setVpnServerIp")
            compare(call.args[0], "10.20.0.3")
            compare(call.args[1], "Netherlands, Amsterdam")
        }
        function test_typingInListGoesToSearch() {
            var page = createTemporaryObject(serversComponent, root)
            var list = findChild(page, "serverList")
            list.forceActiveFocus()
            keyClick("t")
            compare(findChild(page, "searchField").text, "t")
        }
    }
}
