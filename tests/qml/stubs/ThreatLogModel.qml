import QtQuick 2.15
ListModel {
    property string searchText: ""
    property int totalCount: count
    property var allowCalls: []
    signal allowRefused(string message)
    function allow(domain) {
        allowCalls.push(domain)
        if (domain.indexOf("*") >= 0) {
            allowRefused("\"" + domain + "\" is not a domain name, so it cannot be allowed.")
            return false
        }
        return true
    }
    ListElement { domain: "ads.tracker-network.example"; count: 14; firstSeen: "2026-12-10 09:12:44"; lastSeen: "2026-12-13 18:02:10"; allowed: false }
    ListElement { domain: "telemetry.example.com"; count: 3; firstSeen: "2026-12-12 21:40:02"; lastSeen: "2026-12-13 17:55:31"; allowed: true }
    ListElement { domain: "malware-download.example.net"; count: 1; firstSeen: "2026-12-13 16:20:00"; lastSeen: "2026-12-13 16:20:00"; allowed: false }
}
