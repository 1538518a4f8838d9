import QtQuick 2.15
ListModel {
    ListElement { text: "192.168.10.0" }
    function addIpAddress(address) {
        for (var i = 0; i < count; ++i)
            if (get(i).text === address) return
        insert(0, { text: address })
    }
    function list() { var l = []; for (var i = 0; i < count; ++i) l.push(get(i).text); return l }
}
