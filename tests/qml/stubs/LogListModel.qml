import QtQuick 2.15
ListModel {
    ListElement { Text: "2026-12-13 17:02:11\tinfo\tApplication: Orvane VPN version '1.0.0'" }
    ListElement { Text: "2026-12-13 17:02:11\tinfo\tServiceController: Connected to ws://127.0.0.1:57555" }
    ListElement { Text: "2026-12-13 17:02:12\twarning\tDnsController: Detected wrong DNS status" }
    ListElement { Text: "2026-12-13 17:02:13\tcritical\tVpnCore: Can't reconnect after 3 attempts..." }
    ListElement { Text: "2026-12-13 17:02:14\tinfo\tVpnCore: Connect to VPN, server '10.20.0.1:1194 - OpenVPN (UDP)'" }
}
