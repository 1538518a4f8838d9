import QtQuick 2.15

// Stands in for the client's VPN core: records the calls the pages make.
QtObject {
    property int connectionState: 0
    property bool vpnConnected: connectionState === 3
    property string currentIpInfoText: "Your current IP"
    property string protocolString: "OpenVPN (UDP)"
    property string dnsTypeString: "Automatically"
    property var calls: []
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

    function record(name, args) { var c = calls.slice(); c.push({ name: name, args: args }); calls = c }
    function connectToVpn() { record("connectToVpn", []) }
    function disconnectFromVpn() { record("disconnectFromVpn", []) }
    function setVpnServerIp(ip, text, country) { record("setVpnServerIp", [ip, text, country]) }
    function setSearchModeForCountry(code) { record("setSearchModeForCountry", [code]) }
    function disableKillSwitch() { record("disableKillSwitch", []) }
}
