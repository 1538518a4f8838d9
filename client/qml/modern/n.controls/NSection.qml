import QtQuick 2.15
import "."

// A settings section: a card with a title over its rows.
NCard {
    id: section
    property string title
    default property alias rows: rowColumn.data

    implicitHeight: rowColumn.implicitHeight + 32
    Column {
        id: rowColumn
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 0
        NSectionHeader { text: section.title; width: parent.width }
    }
}
