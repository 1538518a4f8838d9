import QtQuick 2.15
import "."

// A card: the surface on which a section or a page sits.
Rectangle {
    radius: Ui.radius
    color: Ui.card
    border.width: Ui.dark ? 1 : 0
    border.color: Ui.border
}
