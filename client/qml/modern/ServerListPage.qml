import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQml.Models 2.15
import "n.controls"

// "Server list": search as you type, three tabs, favourites, keyboard friendly.
Item {
    id: page
    property bool backVisible: true
    signal back()
    signal picked()

    readonly property var models: [recomendedServersModel, serverListModel, recentServersModel]
    readonly property var currentModel: models[tabs.currentIndex]
    property var expandedIds: ({})

    // Which rows the "shown" group holds, kept here so a search changes the group
    // in runs of rows instead of row by row (a list may hold 10 000 servers).
    property var shownRows: []
    property string shownPhrase

    function refilter() {
        var phrase = searchField.text.trim().toLowerCase()
        if (phrase.length > 0 && currentModel.expandableModel())
            currentModel.expandAll()
        var count = rows.items.count
        if (shownRows.length !== count) {
            rows.items.addGroups(0, count, "shown")
            shownRows = new Array(count).fill(true)
            shownPhrase = ""
        }
        // Search is by substring: a longer phrase can only hide more rows.
        var narrowing = shownPhrase.length > 0 && phrase.indexOf(shownPhrase) === 0
        shownPhrase = phrase
        var runStart = -1
        for (var i = 0; i <= count; ++i) {
            var shown = i < count && (phrase.length === 0
                                      || ((!narrowing || shownRows[i]) && currentModel.attrVisible(i, phrase)))
            var changes = i < count && shown !== shownRows[i]
            if (changes && runStart >= 0 && shownRows[runStart] === shownRows[i]) {
                continue
            }
            if (runStart >= 0) {
                if (shownRows[runStart])
                    rows.items.removeGroups(runStart, i - runStart, "shown")
                else
                    rows.items.addGroups(runStart, i - runStart, "shown")
                for (var j = runStart; j < i; ++j)
                    shownRows[j] = !shownRows[j]
                runStart = -1
            }
            if (changes)
                runStart = i
        }
    }
    function pick(row) {
        if (!row)
            return
        if (row.ServiceHeader || row.CountryServer) {
            currentModel.expandCurrentItem(row.Id, !expandedIds[row.Id])
            return
        }
        serverListModel.updateCurrentServer(row.Id)
        vpnCore.setVpnServerIp(serverListModel.serverIp, serverListModel.locationText, "")
        picked()
    }
    function pickFastest(countryCode) {
        vpnCore.setSearchModeForCountry(countryCode)
        serverListModel.updateCurrentServer(countryCode)
        picked()
    }
    function focusSearch() { searchField.forceActiveFocus() }

    Connections {
        target: page.currentModel
        function onExpandableStateChanged(serverId, expand) {
            var ids = page.expandedIds
            ids[serverId] = expand
            page.expandedIds = ids
            page.refilter()
        }
        function onRowsInserted() { page.shownRows = []; page.refilter() }
        function onRowsRemoved() { page.shownRows = []; page.refilter() }
        function onModelReset() { page.shownRows = []; page.refilter() }
    }

    Column {
        id: top
        x: Ui.pageMargin
        width: parent.width - 2 * Ui.pageMargin
        spacing: 16
        PageHeader {
            width: parent.width
            title: qsTr("Server list")
            backVisible: page.backVisible
            onBack: page.back()
        }
        ATextField {
            id: searchField
            objectName: "searchField"
            width: parent.width
            placeholderText: qsTr("Search location")
            onTextChanged: page.refilter()
            Keys.onDownPressed: list.forceActiveFocus()
            Keys.onEscapePressed: text = ""
        }
        TabBar {
            id: tabs
            objectName: "serverTabs"
            width: parent.width
            spacing: 4
            background: Rectangle { radius: Ui.radius; color: Ui.field; border.color: Ui.border }
            padding: 4
            onCurrentIndexChanged: { page.shownRows = []; page.refilter() }
            ATabButton { text: qsTr("Recommended") }
            ATabButton { text: qsTr("All") }
            ATabButton { text: qsTr("Recent") }
        }
    }

    DelegateModel {
        id: rows
        model: page.currentModel
        groups: DelegateModelGroup { id: shownGroup; name: "shown"; includeByDefault: true }
        filterOnGroup: "shown"
        delegate: ServerRow {
            width: list.width
            header: ServiceHeader
            country: CountryServer
            indented: page.currentModel === serverListModel && !CountryServer
            title: ServiceHeader ? City : CountryServer ? CountryName : City
            detail: ServiceHeader || CountryServer ? "" : CountryName + " · " + Name
            flagSource: CountryFlagSource
            favorite: Favorite
            expanded: page.expandedIds[Id] === true
            current: !CountryServer && !ServiceHeader && Id === serverListModel.serverIp
            onClicked: page.pick(model)
            onFavoriteToggled: qmlApp.setFavorite(Id, !Favorite)
            onFastestRequested: page.pickFastest(Country)
        }
    }

    ListView {
        id: list
        objectName: "serverList"
        anchors.top: top.bottom
        anchors.topMargin: 16
        anchors.bottom: parent.bottom
        x: Ui.pageMargin - 8
        width: parent.width - 2 * Ui.pageMargin + 16
        leftMargin: 8
        rightMargin: 8
        clip: true
        model: rows
        reuseItems: true
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: true
        activeFocusOnTab: true
        Accessible.role: Accessible.List
        Accessible.name: qsTr("Servers")
        ScrollBar.vertical: ScrollBar { policy: settings.scrollBarPolicy === 1 ? ScrollBar.AlwaysOff
                                                : settings.scrollBarPolicy === 2 ? ScrollBar.AlwaysOn
                                                : ScrollBar.AsNeeded }
        Keys.onReturnPressed: page.pick(currentModelRow())
        Keys.onEnterPressed: page.pick(currentModelRow())
        Keys.onPressed: {
            if (event.text.length > 0 && event.text.trim().length > 0 && !(event.modifiers & Qt.ControlModifier)) {
                searchField.text += event.text
                searchField.forceActiveFocus()
                event.accepted = true
            }
        }
        function currentModelRow() {
            var item = shownGroup.get(currentIndex)
            return item ? item.model : null
        }
    }

    NLabel {
        anchors.centerIn: list
        visible: shownGroup.count === 0
        text: qsTr("No items to display")
        role: "secondary"
    }
}
