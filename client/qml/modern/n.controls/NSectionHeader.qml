import QtQuick 2.15
import "."

NLabel {
    role: "emphasis"
    height: 32
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
