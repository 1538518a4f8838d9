import QtQuick 2.15

// Fills its parent and turns a click into `activated`, like Enter and Space do.
MouseArea {
    signal activated()
    anchors.fill: parent
    hoverEnabled: true
    cursorShape: Qt.PointingHandCursor
    onClicked: activated()
}
