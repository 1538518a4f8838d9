import QtQuick 2.15
import QtQuick.Controls 2.15
import "n.controls"

// "Settings": two columns side by side when there is room, else one under the other.
Item {
    id: page
    property bool backVisible: true
    signal back()
    signal showLogsRequested()
    signal splitTunnelingRequested()

    function saveData() {
        generalColumn.saveData()
        connectionColumn.saveData()
        settings.saveGeneralSettings()
    }

    PageHeader {
        id: header
        x: Ui.pageMargin
        width: parent.width - 2 * Ui.pageMargin
        title: qsTr("Settings")
        backVisible: page.backVisible
        onBack: { page.saveData(); page.back() }
    }
    Flickable {
        id: flick
        objectName: "settingsFlick"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: grid.height + Ui.pageMargin
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Grid {
            id: grid
            readonly property bool twoColumns: page.width >= 680
            x: Ui.pageMargin
            columns: twoColumns ? 2 : 1
            columnSpacing: 16
            rowSpacing: 16
            readonly property real columnWidth: twoColumns ? (page.width - 2 * Ui.pageMargin - 16) / 2
                                                           : page.width - 2 * Ui.pageMargin
            SettingsGeneral {
                id: generalColumn
                width: grid.columnWidth
                onShowLogsRequested: page.showLogsRequested()
            }
            SettingsConnection {
                id: connectionColumn
                width: grid.columnWidth
                onSplitTunnelingRequested: page.splitTunnelingRequested()
            }
        }
    }
}
