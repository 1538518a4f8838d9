import QtQuick 2.15
import "."

NLabel {
    role: "emphasis"
    height: 40
    verticalAlignment: Text.AlignTop
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
