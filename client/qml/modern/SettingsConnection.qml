import QtQuick 2.15
import QtQuick.Controls 2.15
import "n.controls"
import "../shared/SettingsRules.js" as SettingsRules
import "../shared/InputRules.js" as InputRules

// Settings, second column: protocol, DNS, split tunnelling.
Column {
    id: column
    spacing: 16
    signal splitTunnelingRequested()

    readonly property int protocol: udpButton.checked ? 0 : tcpButton.checked ? 1 : stealthButton.checked ? 2 : 3
    readonly property int chosenDnsType: SettingsRules.dnsType(automaticDns.checked, customDns.checked)

    function load() {
        [udpButton, tcpButton, stealthButton, wireGuardButton][Math.max(0, Math.min(3, settings.networkProtocol))].checked = true
        udpPortCombo.currentIndex = settings.udpPortIndex
        tcpPortCombo.currentIndex = settings.tcpPortIndex
        ipv6Switch.checked = settings.ipv6Enabled
        loadDns()
    }
    function loadDns() {
        var type = settings.dnsType
        automaticDns.checked = type === SettingsRules.ObtainAutomatically
        customDns.checked = type === SettingsRules.UseCustomAddresses
        proxyDns.checked = type === SettingsRules.Proxy && env.hasDnsProxy
        preferredField.text = settings.customDnsServerAddress(0)
        alternateField.text = settings.customDnsServerAddress(1)
    }
    function saveData() {
        settings.networkProtocol = protocol
        settings.udpPortIndex = udpPortCombo.currentIndex
        settings.tcpPortIndex = tcpPortCombo.currentIndex
        settings.ipv6Enabled = ipv6Switch.checked
        settings.dnsType = chosenDnsType
        if (chosenDnsType === SettingsRules.UseCustomAddresses)
            settings.setUseCustomDnsServerAddresses([preferredField.text.trim(), alternateField.text.trim()])
        // Rejected input is replaced by what the settings kept.
        loadDns()
    }
    function addressError(text) {
        return text.length === 0 || InputRules.isValidIpv4(text) ? "" : qsTr("Enter an address such as 9.9.9.9")
    }

    Component.onCompleted: load()

    NSection {
        width: parent.width
        title: qsTr("Protocol")
        ButtonGroup { id: protocolGroup; onClicked: settings.networkProtocol = column.protocol }
        ARadioButton { id: udpButton; width: parent.width; text: qsTr("OpenVPN (UDP)"); ButtonGroup.group: protocolGroup }
        ARadioButton { id: tcpButton; width: parent.width; text: qsTr("OpenVPN (TCP)"); ButtonGroup.group: protocolGroup }
        ARadioButton {
            id: stealthButton; width: parent.width; text: qsTr("Stealth")
            description: qsTr("Looks like web traffic on port 443")
            ButtonGroup.group: protocolGroup
        }
        ARadioButton {
            id: wireGuardButton; width: parent.width
            text: env.wireGuardProtocolName()
            description: qmlApp.wireGuardIsSupported() ? qsTr("Fast, modern, secure VPN channel") : ""
            ButtonGroup.group: protocolGroup
        }
        NSettingsRow {
            visible: column.protocol <= 1
            label: qsTr("Port")
            AComboBox {
                id: udpPortCombo
                visible: column.protocol === 0
                accessibleName: qsTr("UDP port")
                implicitWidth: 120
                model: settings.allowedUdpPortsList
                onActivated: settings.udpPortIndex = currentIndex
            }
            AComboBox {
                id: tcpPortCombo
                visible: column.protocol === 1
                accessibleName: qsTr("TCP port")
                implicitWidth: 120
                model: tcpComboBoxListModel
                textRole: "text"
                onActivated: settings.tcpPortIndex = currentIndex
            }
        }
        NSettingsRow {
            label: qsTr("IPv6")
            description: qsTr("Off keeps IPv6 traffic from leaking past the tunnel")
            NSwitch { id: ipv6Switch; text: qsTr("IPv6"); onToggled: settings.ipv6Enabled = checked }
        }
        NLabel {
            visible: vpnCore.vpnConnected
            width: parent.width
            role: "caption"
            wrapMode: Text.WordWrap
            text: qsTr("Changes apply at the next connection.")
        }
    }
    NSection {
        width: parent.width
        title: qsTr("DNS")
        ButtonGroup { id: dnsGroup }
        ARadioButton { id: automaticDns; width: parent.width; text: qsTr("Obtain automatically"); ButtonGroup.group: dnsGroup }
        ARadioButton { id: customDns; width: parent.width; text: qsTr("Use custom addresses"); ButtonGroup.group: dnsGroup }
        ARadioButton {
            id: proxyDns; width: parent.width
            visible: env.hasDnsProxy
            text: qsTr("Threat protection")
            description: qsTr("Blocks known malicious domains")
            ButtonGroup.group: dnsGroup
        }
        Column {
            width: parent.width
            spacing: 8
            topPadding: 8
            bottomPadding: 8
            NTextField {
                id: preferredField
                objectName: "preferredDns"
                width: parent.width
                enabled: customDns.checked
                label: qsTr("Preferred DNS server")
                placeholderText: "9.9.9.9"
                maximumLength: 15
                errorText: column.addressError(text)
            }
            NTextField {
                id: alternateField
                objectName: "alternateDns"
                width: parent.width
                enabled: SettingsRules.alternateDnsEnabled(column.chosenDnsType, preferredField.text)
                label: qsTr("Alternate DNS server")
                placeholderText: "149.112.112.112"
                maximumLength: 15
                errorText: column.addressError(text)
            }
        }
    }
    NSection {
        width: parent.width
        title: qsTr("Split tunnelling")
        NSettingsRow {
            label: qsTr("Split tunnelling")
            description: settings.splitTunnelingEnabled ? qsTr("On") : qsTr("Off")
            NButton { kind: "secondary"; text: qsTr("Configure"); onClicked: column.splitTunnelingRequested() }
        }
    }
}
