import QtQuick 2.15
import QtQuick.Controls 2.15
import "."

Menu {
    background: Rectangle { implicitWidth: 200; radius: Ui.radius; color: Ui.card; border.color: Ui.border }
}
