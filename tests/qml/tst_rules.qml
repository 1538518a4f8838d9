import QtQuick 2.15
import QtTest 1.2
import "../../client/qml/shared/VpnConnectionHandler.js" as Handler
import "../../client/qml/shared/InputRules.js" as Rules
import "../../client/qml/shared/LogLine.js" as LogLine
import "../../client/qml/shared/TextFit.js" as TextFit
import "../../client/qml/shared/SettingsRules.js" as SettingsRules
import "../../client/qml/shared/InternetBlocked.js" as Blocked

TestCase {
    name: "Rules"

    function test_internetBlockedShown_data() {
        return [
            { tag: "blocked, disconnected", blocked: true, state: 0, shown: true },
            { tag: "blocked, a new attempt connecting", blocked: true, state: 2, shown: false },
            { tag: "blocked, connected again", blocked: true, state: 3, shown: false },
            { tag: "no block", blocked: false, state: 0, shown: false },
        ]
    }
    function test_internetBlockedShown(data) {
        compare(Blocked.isShown({ internetBlocked: data.blocked, connectionState: data.state }), data.shown)
    }

    function test_internetBlockedExplanation_data() {
        return [
            { tag: "all known", time: "14:32", server: "lab (10.77.0.1)",
              text: "Internet blocked because the VPN program stopped. Since 14:32, server lab (10.77.0.1)." },
            { tag: "no server", time: "14:32", server: "", text: "Internet blocked because the VPN program stopped. Since 14:32." },
            { tag: "no time", time: "", server: "lab", text: "Internet blocked because the VPN program stopped." },
        ]
    }
    function test_internetBlockedExplanation(data) {
        compare(Blocked.explanation("the VPN program stopped", data.time, data.server), data.text)
    }

    // Restore lifts the block; Reconnect is the connect button's press, which
    // also refuses while another program's tunnel exists.
    function test_internetBlockedButtons_data() {
        return [
            { tag: "restore", button: "restore", exists: false, calls: "disableKillSwitch", logged: 1 },
            { tag: "reconnect", button: "reconnect", exists: false, calls: "connectToVpn", logged: 0 },
            { tag: "reconnect beside another tunnel", button: "reconnect", exists: true, calls: "", logged: 0 },
        ]
    }
    function test_internetBlockedButtons(data) {
        var calls = []
        var logged = 0
        var core = {
            connectionState: 0,
            connectToVpn: function () { calls.push("connectToVpn") },
            disableKillSwitch: function () { calls.push("disableKillSwitch") }
        }
        var app = { vpnConnectionAlreadyExists: function () { return data.exists } }
        var logger = { qmlLog: function () { logged += 1 } }
        if (data.button === "restore")
            Blocked.restore(core, logger)
        else
            Blocked.reconnect(app, core, function () {})
        compare(calls.join(","), data.calls)
        compare(logged, data.logged)
    }

    function test_connectButton_data() {
        return [
            { tag: "other program's tunnel", exists: true, state: 0, action: "toolTip", text: "VPN connection already exists", call: "" },
            { tag: "disconnected", exists: false, state: 0, action: "connect", text: "", call: "connectToVpn" },
            { tag: "preparing", exists: false, state: 1, action: "disconnect", text: "", call: "disconnectFromVpn" },
            { tag: "connecting", exists: false, state: 2, action: "disconnect", text: "", call: "disconnectFromVpn" },
            { tag: "connected", exists: false, state: 3, action: "disconnect", text: "", call: "disconnectFromVpn" },
            { tag: "disconnecting", exists: false, state: 4, action: "toolTip", text: "Disconnection in progress...", call: "" },
            { tag: "reconnecting", exists: false, state: 5, action: "none", text: "", call: "" },
            { tag: "error", exists: false, state: 6, action: "none", text: "", call: "" },
            { tag: "unknown", exists: false, state: 7, action: "none", text: "", call: "" },
        ]
    }
    function test_connectButton(data) {
        var calls = []
        var shown = ""
        var app = { vpnConnectionAlreadyExists: function () { return data.exists } }
        var core = {
            connectionState: data.state,
            connectToVpn: function () { calls.push("connectToVpn") },
            disconnectFromVpn: function () { calls.push("disconnectFromVpn") }
        }
        compare(Handler.press(app, core, function (text) { shown = text }), data.action)
        compare(shown, data.text)
        compare(calls.join(","), data.call)
    }

    function test_ipv4_data() {
        return [
            { tag: "10.0.0.1", text: "10.0.0.1", valid: true },
            { tag: "0.0.0.0", text: "0.0.0.0", valid: true },
            { tag: "255.255.255.255", text: "255.255.255.255", valid: true },
            { tag: "leading zero", text: "192.168.01.1", valid: false },
            { tag: "256", text: "256.1.1.1", valid: false },
            { tag: "three parts", text: "10.0.1", valid: false },
            { tag: "five parts", text: "10.0.0.1.5", valid: false },
            { tag: "trailing dot", text: "10.0.0.1.", valid: false },
            { tag: "empty part", text: "10..0.1", valid: false },
            { tag: "sign", text: "10.0.0.+1", valid: false },
            { tag: "blank", text: "10.0.0. 1", valid: false },
            { tag: "prefix", text: "10.0.0.0/8", valid: false },
            { tag: "empty", text: "", valid: false },
        ]
    }
    function test_ipv4(data) {
        compare(Rules.isValidIpv4(data.text), data.valid)
    }

    function test_email_data() {
        return [
            { tag: "plain", text: "anna@example.com", valid: true },
            { tag: "dotted local", text: "anna.schmidt@mail.example.de", valid: true },
            { tag: "upper case", text: "Anna@Example.COM", valid: true },
            { tag: "quoted local", text: "\"anna schmidt\"@example.com", valid: true },
            { tag: "bracketed ipv4", text: "anna@[192.0.2.1]", valid: true },
            { tag: "no at", text: "anna.example.com", valid: false },
            { tag: "two ats", text: "anna@b@example.com", valid: false },
            { tag: "space", text: "an na@example.com", valid: false },
            { tag: "bracket in local", text: "an<na@example.com", valid: false },
            { tag: "comma in local", text: "an,na@example.com", valid: false },
            { tag: "one letter top label", text: "anna@example.c", valid: false },
            { tag: "digit top label", text: "anna@example.123", valid: false },
            { tag: "no label dot", text: "anna@localhost", valid: false },
            { tag: "leading dot", text: ".anna@example.com", valid: false },
            { tag: "empty", text: "", valid: false },
        ]
    }
    function test_email(data) {
        compare(Rules.isValidEmail(data.text), data.valid)
    }

    function test_loginFields_data() {
        return [
            { tag: "both", user: "anna", password: "p\"a\\ss", complete: true },
            { tag: "no user", user: "", password: "secret", complete: false },
            { tag: "no password", user: "anna", password: "", complete: false },
        ]
    }
    function test_loginFields(data) {
        compare(Rules.loginFieldsComplete(data.user, data.password), data.complete)
    }

    function test_logLevel_data() {
        return [
            { tag: "critical", line: "2026-12-13 17:02:13\tcritical\tVpnCore: failed", level: "critical" },
            { tag: "warning", line: "2026-12-13 17:02:13\twarning\tDnsController: wrong", level: "warning" },
            { tag: "info", line: "2026-12-13 17:02:13\tinfo\tVpnCore: Connect", level: "info" },
            { tag: "debug", line: "2026-12-13 17:02:13\tdebug\tVpnCore: x", level: "" },
            { tag: "level word later", line: "2026-12-13 17:02:13 info critical", level: "info" },
            { tag: "two fields", line: "2026-12-13 critical", level: "" },
            { tag: "empty", line: "", level: "" },
        ]
    }
    function test_logLevel(data) {
        compare(LogLine.level(data.line), data.level)
    }

    // One character is ten pixels wide in this measure.
    function tenPixels(text) { return text.length * 10 }

    function test_shorten_data() {
        return [
            { tag: "fits", text: "Wrong password", width: 140, result: "Wrong password" },
            { tag: "cut by two", text: "Wrong password", width: 130, result: "Wrong passwo…" },
            { tag: "cut further", text: "Wrong password", width: 60, result: "Wron…" },
            { tag: "nothing fits", text: "Wrong", width: 5, result: "" },
        ]
    }
    function test_shorten(data) {
        compare(TextFit.shorten(data.text, data.width, tenPixels), data.result)
    }

    function test_settingsRules() {
        compare(SettingsRules.localDevicesAfterKillSwitch(false), { checked: false, enabled: false })
        compare(SettingsRules.localDevicesAfterKillSwitch(true), { checked: true, enabled: true })
        compare(SettingsRules.dnsType(true, false), SettingsRules.ObtainAutomatically)
        compare(SettingsRules.dnsType(false, true), SettingsRules.UseCustomAddresses)
        compare(SettingsRules.dnsType(false, false), SettingsRules.Proxy)
        verify(!SettingsRules.alternateDnsEnabled(SettingsRules.UseCustomAddresses, ""))
        verify(SettingsRules.alternateDnsEnabled(SettingsRules.UseCustomAddresses, "9.9.9.9"))
        verify(!SettingsRules.alternateDnsEnabled(SettingsRules.Proxy, "9.9.9.9"))
        compare(SettingsRules.feedbackType(0), 1)
        compare(SettingsRules.feedbackType(1), 2)
    }
}
