import QtQuick 2.15
ListModel {
    ListElement { text: "192.168.10.0" }
    function addIpAddress(address) {
        for (var i = 0; i < count; ++i)
            if (get(i).text === address) return
        insert(0, { text: address })
    }
    // The client's rule lives in C++; the stand-in knows a few refusals.
    property var refusals: ({ "192.168.01.1": "Enter an address such as 10.0.0.1 or a range such as 10.0.0.0/24",
                              "256.1.1.1": "Enter an address such as 10.0.0.1 or a range such as 10.0.0.0/24",
                              "0.0.0.0/0": "This would disable the tunnel: it covers the VPN server or the tunnel's network" })
    function entryError(text) {
        for (var i = 0; i < count; ++i)
            if (get(i).text === text) return "The list already holds this address"
        return refusals[text] || ""
    }
    function removeEntry(row) { if (row >= 0 && row < count) remove(row) }
    function list() { var l = []; for (var i = 0; i < count; ++i) l.push(get(i).text); return l }
}
