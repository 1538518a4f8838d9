import QtQuick 2.15
QtObject {
    property bool darkMode: false
    property bool wideMode: false
    property bool menuInIconMode: false
    property bool rememberMe: false
    property bool serverListVisibleInWideMode: true
}
