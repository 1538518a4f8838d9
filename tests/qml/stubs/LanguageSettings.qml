import QtQuick 2.15
QtObject {
    property var languageList: ["English", "Deutsch"]
    property int languageIndex: 0
}
