pragma Singleton
import QtQuick 2.15

// The modern style's design tokens: colours from the theme object (nStyle), the
// 8-pixel grid, the type scale and the shipped font families.
QtObject {
    id: ui

    readonly property var theme: typeof nStyle !== "undefined" ? nStyle
                               : typeof uiStyle !== "undefined" ? uiStyle : null
    readonly property bool dark: theme !== null && theme.darkMode === true

    // A theme colour may hold "light/dark"; the part for the current mode is used.
    function pick(data, fallback) {
        if (data === undefined || data === null || String(data).length === 0)
            return fallback
        var text = String(data)
        var slash = text.indexOf("/")
        if (slash < 0)
            return text
        return dark ? text.substring(slash + 1) : text.substring(0, slash)
    }
    function themeColor(name, light, darkFallback) {
        return pick(theme ? theme[name] : undefined, dark ? darkFallback : light)
    }

    readonly property color appBackground: themeColor("appBackgroundColor", "#eef1f6", "#0f1320")
    readonly property color card: themeColor("generalBackgroundColor", "#ffffff", "#1a2033")
    readonly property color menu: themeColor("menuColor", "#ffffff", "#161b2c")
    readonly property color accent: themeColor("accentColor", "#2f6bff", "#5b8cff")
    readonly property color accentSoft: themeColor("backgroundAccentColor", "#e6eeff", "#22305a")
    readonly property color text: themeColor("primaryBlackColor", "#141a29", "#eef1f8")
    readonly property color secondaryText: themeColor("greyLabelColor", "#5b6478", "#a3abc0")
    readonly property color border: themeColor("borderColor", "#d9dee8", "#2c3450")
    readonly property color selection: themeColor("selectionColor", "#edf2ff", "#253152")
    readonly property color field: themeColor("searchTextFieldBackgroundColor", "#f4f6fa", "#121729")
    readonly property color switchOff: themeColor("switchBackgroundColor", "#c5ccd9", "#3a4360")
    readonly property color switchOn: themeColor("switchBackgroundColorChecked", accent, accent)
    readonly property color knob: themeColor("switchIndicatorColor", "#ffffff", "#eef1f8")
    readonly property color connected: themeColor("vpnConnectionButtonConnectedStateColor1", "#16a36a", "#2cc486")
    readonly property color textOnAccent: "#ffffff"
    readonly property color error: dark ? "#ff8a80" : "#c62828"
    readonly property color warning: dark ? "#ffcc66" : "#9a5b00"
    readonly property real disabledOpacity: theme && theme.opacityDisabledState !== undefined
                                            ? theme.opacityDisabledState : 0.45

    // Grid and type scale.
    readonly property int unit: 8
    readonly property int pageMargin: 24
    readonly property int radius: 12
    readonly property int rowHeight: 48
    readonly property int captionSize: 12
    readonly property int bodySize: 14
    readonly property int emphasisSize: 16
    readonly property int titleSize: 20
    readonly property int stateSize: 28
    readonly property int animation: 200

    readonly property string fontFamily: "Inter"
    readonly property string iconFamily: "Material Icons"
}
