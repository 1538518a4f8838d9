import QtQuick 2.15

// Stands in for the client's VPN core: records the calls the pages make.
QtObject {
    property int connectionState: 0
    property bool vpnConnected: connectionState === 3
    property string currentIpInfoText: "Your current IP"
    property string protocolString: "OpenVPN (UDP)"
    property string dnsTypeString: "Automatically"
    property var calls: []
    property bool internetBlocked: false
    property string internetBlockReason: ""
    property string internetBlockTime: ""
    property string internetBlockServer: ""
    signal killSwitchEventActivated()

    property QtObject currentLocation: QtObject {
        property string address: "203.0.113.24"
        property string code: "nl"
        function ip() { return address }
        function countryCode() { return code }
        function countryAndCity() { return "Netherlands, Amsterdam" }
        function countryFlagSource() { return "file:///usr/share/iso-flags-png-320x240/" + code + ".png" }
    }
    property QtObject vpnConnectionInfo: QtObject {
        property string vpnOnlineTime: "00:00:00"
        property string vpnConnectionErrorText: ""
        property string vpnServerInternalIp: ""
        property QtObject downloaded: QtObject { property string value: "0"; property string dimension: "B" }
        property QtObject uploaded: QtObject { property string value: "0"; property string dimension: "B" }
        function bestStringForCountry(code) { return "Best server in " + code.toUpperCase() }
    }

    // The leak self-test: idle until a preview or a test sets status
    // (1 checking, 2 protected, 3 a DNS leak found, 4 could not check).
    property QtObject leakSelfTest: QtObject {
        property int status: 0
        readonly property string statusText: status === 1 ? qsTranslate("LeakSelfTest", "Checking…")
                                           : status === 2 ? qsTranslate("LeakSelfTest", "Protected")
                                           : status === 3 ? qsTranslate("LeakSelfTest", "Leak found: %1").arg("DNS")
                                           : status === 4 ? qsTranslate("LeakSelfTest", "Could not check") : ""
        function entry(name, result, text, seen) { return { name: name, result: result, text: text, seen: seen } }
        readonly property var checks: [
            entry(qsTranslate("LeakSelfTest", "Address"), "passed", qsTranslate("LeakSelfTest", "Protected"), "10.20.0.1"),
            status === 3 ? entry("DNS", "leak", qsTranslate("LeakSelfTest", "Leak found"), "192.168.1.1")
                         : entry("DNS", "passed", qsTranslate("LeakSelfTest", "Protected"), "172.16.0.1"),
            entry("IPv6", "passed", qsTranslate("LeakSelfTest", "Protected"), ""),
            entry(qsTranslate("LeakSelfTest", "Kill switch"), "skipped", qsTranslate("LeakSelfTest", "Not checked (switched off)"), "")
        ]
    }

    function record(name, args) { var c = calls.slice(); c.push({ name: name, args: args }); calls = c }
    function connectToVpn() { record("connectToVpn", []) }
    function disconnectFromVpn() { record("disconnectFromVpn", []) }
    function setVpnServerIp(ip, text, country) { record("setVpnServerIp", [ip, text, country]) }
    function setSearchModeForCountry(code) { record("setSearchModeForCountry", [code]) }
    function disableKillSwitch() { record("disableKillSwitch", []) }
    function checkForLeaks() { record("checkForLeaks", []) }
}
