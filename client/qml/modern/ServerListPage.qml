import QtQuick 2.15
import QtQuick.Controls 2.15
import ServerListFilter 1.0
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

    // A search expands every country first, so that servers are found inside
    // them: when it starts, and when another tab shows another model.
    function search(text, otherModel) {
        var starts = rows.phrase.trim().length === 0 || otherModel === true
        if (text.trim().length > 0 && starts && currentModel.expandableModel())
            currentModel.expandAll()
        rows.phrase = text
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
        }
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
            onTextChanged: page.search(text)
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
            onCurrentIndexChanged: page.search(searchField.text, true)
            ATabButton { text: qsTr("Recommended") }
            ATabButton { text: qsTr("All") }
            ATabButton { text: qsTr("Recent") }
        }
    }

    ServerListFilter {
        id: rows
        sourceModel: page.currentModel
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
        delegate: ServerRow {
            width: list.width - list.leftMargin - list.rightMargin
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
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: true
        activeFocusOnTab: true
        Accessible.role: Accessible.List
        Accessible.name: qsTr("Servers")
        ScrollBar.vertical: ScrollBar { policy: settings.scrollBarPolicy === 1 ? ScrollBar.AlwaysOff
                                                : settings.scrollBarPolicy === 2 ? ScrollBar.AlwaysOn
                                                : ScrollBar.AsNeeded }
        Keys.onReturnPressed: if (currentItem) currentItem.clicked()
        Keys.onEnterPressed: if (currentItem) currentItem.clicked()
        Keys.onPressed: {
            if (event.text.length > 0 && event.text.trim().length > 0 && !(event.modifiers & Qt.ControlModifier)) {
                searchField.text += event.text
                searchField.forceActiveFocus()
                event.accepted = true
            }
        }
    }

    NLabel {
        anchors.centerIn: list
        visible: list.count === 0
        text: qsTr("No items to display")
        role: "secondary"
    }
}
