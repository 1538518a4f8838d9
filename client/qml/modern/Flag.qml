import QtQuick 2.15
import "n.controls"

// A country flag at row size, scaled down from the flag package's image.
Rectangle {
    property alias source: image.source
    width: 24
    height: 18
    radius: 3
    color: Ui.border
    clip: true
    Image {
        id: image
        anchors.fill: parent
        sourceSize.width: 48
        sourceSize.height: 36
        fillMode: Image.PreserveAspectCrop
        smooth: true
        mipmap: true
        asynchronous: true
    }
}
