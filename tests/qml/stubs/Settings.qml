import QtQuick 2.15

// Stands in for the general settings object with its defaults.
QtObject {
    property bool allowAccessToLocalDevices: false
    property bool autoReconnectionOnError: true
    property bool autoUpdateEnabled: true
    property bool connectToLastLocation: false
    property bool killswitchEnabled: false
    property bool ipv6Enabled: false
    property bool splitTunnelingEnabled: false
    property var splitTunnelingIpList: []
    property bool showNotifications: true
    property int networkProtocol: 0
    property int startMinimized: 0
    property int dnsType: 0
    property string userName: ""
    property string password: ""
    property int scaleIndex: 0
    property var scaleList: ["Auto", "100%", "125%", "150%", "200%"]
    property int scrollBarPolicy: 0
    property int tcpPortIndex: 0
    property int udpPortIndex: 0
    property var allowedUdpPortsList: ["1194", "53", "80", "123", "443"]
    property bool launchAppOnStartup: false
    property var customDns: ["", ""]
    property int saveCount: 0

    property bool setupCompleted: true
    function initialSetupCompleted() { return setupCompleted }
    function customDnsServerAddress(i) { return customDns[i] }
    // Like the real store: only complete IPv4 addresses are kept.
    function setUseCustomDnsServerAddresses(list) {
        var ok = /^((25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])\.){3}(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])$/
        customDns = [ok.test(list[0]) ? list[0] : customDns[0], ok.test(list[1]) ? list[1] : customDns[1]]
    }
    function saveGeneralSettings() { saveCount += 1 }
}
