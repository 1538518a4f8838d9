import QtQuick 2.15

// Stands in for the server list models: kind 1 recommended, 2 all by country, 3 recent.
ListModel {
    id: model
    property int kind: 2
    signal expandableStateChanged(string srvId, bool expand)
    property int serverCount: 0 // when set, that many generated servers (scroll tests)
    property bool isEmpty: count > 0
    property string serverIp: "10.20.0.1"
    property string locationText: "Germany, Frankfurt"
    property string locationImageSource: flag("de")

    readonly property var servers: [
        ["de", "Germany", "Frankfurt", "de-fra-01", "10.20.0.1"],
        ["de", "Germany", "Berlin", "de-ber-02", "10.20.0.2"],
        ["nl", "Netherlands", "Amsterdam", "nl-ams-01", "10.20.0.3"],
        ["gb", "United Kingdom", "London", "gb-lon-01", "10.20.0.4"],
        ["us", "United States", "New York", "us-nyc-01", "10.20.0.5"],
        ["us", "United States", "Los Angeles", "us-lax-03", "10.20.0.6"],
        ["ch", "Switzerland", "Zürich", "ch-zrh-01", "10.20.0.7"],
        ["se", "Sweden", "Stockholm", "se-sto-01", "10.20.0.8"],
        ["jp", "Japan", "Tokyo", "jp-tyo-01", "10.20.0.9"],
        ["at", "Austria", "Vienna", "at-vie-01", "10.20.0.10"]
    ]

    function flag(code) { return "file:///usr/share/iso-flags-png-320x240/" + code + ".png" }
    function row(s, countryRow, header) {
        return { Id: countryRow ? s[0] : s[4], CountryServer: countryRow, Country: s[0], CountryName: s[1],
                 City: s[2], Name: s[3], Favorite: s[3] === "nl-ams-01", ServiceHeader: header,
                 ServiceItem: kind === 3 && !header, CountryFlagSource: flag(s[0]),
                 SearchField: s[1] + ":" + s[2] + ":" + s[3] + ":" + s[4] }
    }
    function fill() {
        fillRows()
        indexSearchTexts()
    }
    function fillRows() {
        clear()
        if (serverCount > 0) {
            for (var n = 0; n < serverCount; ++n) {
                var s = servers[n % servers.length]
                append(row([s[0], s[1], s[2] + " " + n, s[3] + "-" + n, "10.30." + (n >> 8) + "." + (n & 255)], false, false))
            }
            return
        }
        if (kind === 1) {
            [0, 2, 3, 4, 6, 8].forEach(function (i) { append(row(servers[i], false, false)) })
        } else if (kind === 3) {
            append(row(["", "Favorite Servers", "Favorite Servers", "", "*1"], false, true))
            append(row(servers[2], false, false))
            append(row(["", "Recent Servers", "Recent Servers", "", "*2"], false, true))
            append(row(servers[0], false, false))
            append(row(servers[4], false, false))
        } else {
            var last = ""
            servers.slice().sort(function (a, b) { return a[1] < b[1] ? -1 : 1 }).forEach(function (s) {
                if (s[0] !== last) { append(row(s, true, false)); last = s[0] }
                append(row(s, false, false))
            })
        }
    }
    // Lower-case search texts, kept beside the rows so a search does not read every row.
    property var searchTexts: []
    function indexSearchTexts() {
        var texts = []
        for (var i = 0; i < count; ++i)
            texts.push(get(i).SearchField.toLowerCase())
        searchTexts = texts
    }
    function matches(i, phrase) {
        return searchTexts[i].indexOf(phrase.toLowerCase()) !== -1
    }
    function attrVisible(i, phrase) {
        phrase = String(phrase).trim()
        if (phrase.length === 0 || i < 0 || i >= count) return true
        if (kind === 1) return matches(i, phrase)
        if (get(i).ServiceHeader) return true
        if (get(i).CountryServer) {
            for (var j = 0; j < count; ++j)
                if (get(j).Country === get(i).Country && matches(j, phrase)) return true
            return false
        }
        return matches(i, phrase)
    }
    function visibleRows(phrase) {
        var rows = []
        for (var i = 0; i < count; ++i)
            rows.push(attrVisible(i, phrase))
        return rows
    }
    function updateCurrentServer(id) {
        for (var i = 0; i < count; ++i) {
            if (get(i).Id === id && !get(i).CountryServer) {
                serverIp = get(i).Id
                locationText = get(i).CountryName + ", " + get(i).City
                locationImageSource = get(i).CountryFlagSource
            }
        }
    }
    function setFavorite(id, set) {
        for (var i = 0; i < count; ++i)
            if (get(i).Id === id) setProperty(i, "Favorite", set)
    }
    function expandCurrentItem(id, expand) {}
    function expandAll() {}
    function collapseAll() {}
    function expandableModel() { return kind !== 1 }

    Component.onCompleted: fill()
    onServerCountChanged: fill()
}
