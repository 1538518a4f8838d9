import QtQuick 2.15

// A theme with dual light/dark colours, as a branding file may give them.
QtObject {
    property bool darkMode: typeof modernUiSettings !== "undefined" && modernUiSettings.darkMode
    property int pageSpacing: 16
    property real opacityDisabledState: 0.45
    property string appBackgroundColor: "#eef1f6/#0f1320"
    property string generalBackgroundColor: "#ffffff/#1a2033"
    property string accentColor: "#2f6bff/#5b8cff"
    property string primaryBlackColor: "#141a29/#eef1f8"
    property string greyLabelColor: "#5b6478/#a3abc0"
    function brandingFileName() { return "/opt/orvane-vpn/theme/modern.ini" }
    function save() { return true }
}
