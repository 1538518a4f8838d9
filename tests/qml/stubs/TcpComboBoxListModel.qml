import QtQuick 2.15
ListModel {
    ListElement { text: "Auto"; value: 0 }
    ListElement { text: "443"; value: 443 }
    ListElement { text: "1194"; value: 1194 }
    ListElement { text: "8080"; value: 8080 }
}
