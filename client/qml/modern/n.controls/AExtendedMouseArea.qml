import QtQuick 2.15

// A mouse area that shows the pointing hand and reports hovering.
MouseArea {
    hoverEnabled: true
    cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
}
