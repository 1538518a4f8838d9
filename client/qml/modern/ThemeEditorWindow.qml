import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import "n.controls"

// The theme editor (theme editor mode only): every theme property by section,
// changed live in the pages beside it and saved to the branding file. It sits
// to the left of the main window, on the screen, and drags the main window along.
Window {
    id: window
    property var hostWindow: null
    readonly property var models: typeof themeViewModels !== "undefined" ? themeViewModels : null
    property string status: ""

    title: qsTr("Theme editor")
    width: 500
    height: hostWindow ? hostWindow.height : 812
    minimumWidth: 400
    readonly property int gap: 16
    color: Ui.appBackground

    // A colour value may hold "light/dark": the swatch shows the part in use.
    function swatchColor(data) { return Ui.pick(data, "transparent") }
    function apply(id, data) {
        window.status = models.themeListModel.updateCurrentThemeProperty(id, data)
                ? "" : qsTr("Cannot set theme properties, internal error")
    }
    Component.onCompleted: {
        // The editor opens on the first section.
        if (models && models.themeListModel.currentSectionName === "")
            models.themeListModel.currentSectionName = "General"
        if (hostWindow) {
            x = Math.max(Screen.virtualX, hostWindow.x - width - gap)
            y = hostWindow.y
            dragHostWindow()
        }
    }
    onXChanged: dragHostWindow()
    onYChanged: dragHostWindow()
    function dragHostWindow() {
        if (!hostWindow)
            return
        hostWindow.x = x + width + gap
        hostWindow.y = y
    }
    function saveTheme() {
        window.status = theme.save() ? qsTr("Saved to %1").arg(theme.brandingFileName())
                                     : qsTr("Cannot save %1").arg(theme.brandingFileName())
    }

    Row {
        id: bar
        x: 16
        height: 64
        spacing: 8
        NButton {
            anchors.verticalCenter: parent.verticalCenter
            iconName: "save"
            text: qsTr("Save")
            onClicked: window.saveTheme()
        }
        NButton {
            anchors.verticalCenter: parent.verticalCenter
            kind: "secondary"
            iconName: "refresh"
            text: qsTr("Reload theme data")
            onClicked: window.models.themeListModel.reload()
        }
    }

    NCard {
        id: sections
        anchors.top: bar.bottom
        anchors.bottom: statusLine.top
        anchors.left: parent.left
        anchors.margins: 16
        anchors.topMargin: 0
        width: 180
        ListView {
            id: sectionList
            anchors.fill: parent
            anchors.margins: 8
            clip: true
            model: window.models ? window.models.themeSectionListModel : null
            currentIndex: 0
            delegate: ItemDelegate {
                width: sectionList.width
                height: 40
                highlighted: ListView.isCurrentItem
                Accessible.name: model.ThemeSectionData
                background: Rectangle { radius: 8; color: highlighted ? Ui.selection : "transparent" }
                // Long section names shrink instead of being cut.
                contentItem: NLabel {
                    text: model.ThemeSectionData
                    verticalAlignment: Text.AlignVCenter
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: Ui.captionSize
                }
                onClicked: {
                    sectionList.currentIndex = index
                    window.models.themeListModel.currentSectionName = model.ThemeSectionData
                }
            }
        }
    }

    NCard {
        anchors.top: bar.bottom
        anchors.bottom: statusLine.top
        anchors.left: sections.right
        anchors.right: parent.right
        anchors.margins: 16
        anchors.topMargin: 0
        ListView {
            id: propertyList
            anchors.fill: parent
            anchors.margins: 8
            clip: true
            spacing: 4
            model: window.models ? window.models.themeListModel : null
            ScrollBar.vertical: ScrollBar {}
            delegate: Item {
                width: propertyList.width - 8
                height: model.Visible === false ? 0 : 64
                visible: model.Visible !== false
                ToolTip.visible: hover.hovered && String(model.ThemePropertyToolTip).length > 0
                ToolTip.text: model.ThemePropertyToolTip
                HoverHandler { id: hover }
                NLabel {
                    id: label
                    x: 4
                    y: 4
                    width: parent.width - 8
                    text: model.ThemePropertyLabel
                    role: "caption"
                    elide: Text.ElideRight
                }
                Rectangle {
                    id: swatch
                    visible: model.ThemePropertyDataTypeString === "Color"
                    x: 4
                    anchors.top: label.bottom
                    anchors.topMargin: 6
                    width: 28
                    height: 28
                    radius: 6
                    color: window.swatchColor(model.ThemePropertyData)
                    border.color: Ui.border
                }
                NSwitch {
                    visible: model.ThemePropertyDataTypeString === "Bool"
                    anchors.top: label.bottom
                    text: model.ThemePropertyLabel
                    checked: String(model.ThemePropertyData) === "true"
                    onToggled: window.apply(model.ThemePropertyId, checked)
                }
                TextField {
                    visible: model.ThemePropertyDataTypeString !== "Bool"
                    anchors.top: label.bottom
                    anchors.topMargin: 2
                    anchors.left: swatch.visible ? swatch.right : parent.left
                    anchors.leftMargin: swatch.visible ? 8 : 4
                    anchors.right: parent.right
                    height: 36
                    text: String(model.ThemePropertyData)
                    color: Ui.text
                    font.family: Ui.fontFamily
                    font.pixelSize: Ui.bodySize
                    selectByMouse: true
                    Accessible.name: model.ThemePropertyLabel
                    background: Rectangle { radius: 8; color: Ui.field; border.color: parent.activeFocus ? Ui.accent : Ui.border }
                    onEditingFinished: if (text !== String(model.ThemePropertyData))
                                           window.apply(model.ThemePropertyId, text)
                }
            }
        }
    }

    NLabel {
        id: statusLine
        anchors.bottom: parent.bottom
        x: 16
        width: parent.width - 32
        height: 40
        verticalAlignment: Text.AlignVCenter
        role: "caption"
        elide: Text.ElideMiddle
        text: window.status.length > 0 ? window.status : theme ? theme.brandingFileName() : ""
    }
}
