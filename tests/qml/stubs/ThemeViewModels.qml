import QtQuick 2.15

// The theme editor's models with a few properties of the modern theme.
QtObject {
    property QtObject themeSettings: QtObject { property url vazorududeLastOpenedUrl }
    property ListModel themeSectionListModel: ListModel {
        ListElement { ThemeSectionId: 0; ThemeSectionData: "General" }
        ListElement { ThemeSectionId: 1; ThemeSectionData: "Button" }
        ListElement { ThemeSectionId: 2; ThemeSectionData: "Label" }
        ListElement { ThemeSectionId: 3; ThemeSectionData: "Switch" }
        ListElement { ThemeSectionId: 4; ThemeSectionData: "VpnConnectionButton" }
        ListElement { ThemeSectionId: 5; ThemeSectionData: "Image" }
        ListElement { ThemeSectionId: 6; ThemeSectionData: "App property" }
    }
    property ListModel themeListModel: ListModel {
        property string currentSectionName: ""
        property var updates: []
        function updateCurrentThemeProperty(id, data) { updates = updates.concat([[id, data]]); return true }
        function reload() {}
        ListElement { ThemePropertyId: "appBackgroundColor"; ThemePropertyLabel: "Background color"; ThemePropertyData: "#eef1f6/#0f1320"; ThemePropertyDataTypeString: "Color"; ThemePropertyToolTip: "The window behind the cards"; Visible: true }
        ListElement { ThemePropertyId: "generalBackgroundColor"; ThemePropertyLabel: "Item background color"; ThemePropertyData: "#ffffff/#1a2033"; ThemePropertyDataTypeString: "Color"; ThemePropertyToolTip: ""; Visible: true }
        ListElement { ThemePropertyId: "accentColor"; ThemePropertyLabel: "Accent color"; ThemePropertyData: "#2f6bff/#5b8cff"; ThemePropertyDataTypeString: "Color"; ThemePropertyToolTip: ""; Visible: true }
        ListElement { ThemePropertyId: "selectionColor"; ThemePropertyLabel: "Selection color"; ThemePropertyData: "#edf2ff/#253152"; ThemePropertyDataTypeString: "Color"; ThemePropertyToolTip: ""; Visible: true }
        ListElement { ThemePropertyId: "borderColor"; ThemePropertyLabel: "Border color"; ThemePropertyData: "#d9dee8/#2c3450"; ThemePropertyDataTypeString: "Color"; ThemePropertyToolTip: ""; Visible: true }
        ListElement { ThemePropertyId: "primaryBlackColor"; ThemePropertyLabel: "Primary font color"; ThemePropertyData: "#141a29/#eef1f8"; ThemePropertyDataTypeString: "Color"; ThemePropertyToolTip: ""; Visible: true }
        ListElement { ThemePropertyId: "gray01Color"; ThemePropertyLabel: "Gray color 1"; ThemePropertyData: "#5b6478"; ThemePropertyDataTypeString: "Color"; ThemePropertyToolTip: ""; Visible: true }
        ListElement { ThemePropertyId: "vpnConnectionIpLabelTitleFontSize"; ThemePropertyLabel: "IP label title font size"; ThemePropertyData: "12"; ThemePropertyDataTypeString: "Float"; ThemePropertyToolTip: ""; Visible: true }
        ListElement { ThemePropertyId: "generalBackgroundImage"; ThemePropertyLabel: "Background image (540x812)"; ThemePropertyData: "n/darkmode/background"; ThemePropertyDataTypeString: "Image"; ThemePropertyToolTip: ""; Visible: true }
        ListElement { ThemePropertyId: "darkMode"; ThemePropertyLabel: "Use dark style"; ThemePropertyData: "false"; ThemePropertyDataTypeString: "Bool"; ThemePropertyToolTip: ""; Visible: true }
    }
    property ListModel simpleListModel: ListModel {
        ListElement { ItemId: 1; ItemData: "Item 1" }
        ListElement { ItemId: 2; ItemData: "Item 2" }
    }
}
