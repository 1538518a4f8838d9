import QtQuick 2.15
import QtQuick.Controls 2.15
import "n.controls"
import "../shared/VpnConnectionHandler.js" as Handler
import "../shared/InternetBlocked.js" as Blocked

// The VPN page: am I protected, the connect button, where to, and what flows.
Item {
    id: page
    property bool serviceError: false
    property bool showMenuButton: true
    signal menuRequested()
    signal serverListRequested()

    readonly property int state: vpnCore.connectionState
    readonly property bool internetBlocked: Blocked.isShown(vpnCore)
    // The leak self-test; previews give a stand-in.
    property var leakSelfTest: vpnCore.leakSelfTest
    // Connected, but the self-test found a leak: the page must not say "Protected".
    readonly property bool leakFound: state === Handler.Connected && leakSelfTest !== null
                                      && leakSelfTest !== undefined && leakSelfTest.status === 3
    readonly property string errorText: serviceError ? qsTr("System service is not running!")
                                                     : vpnCore.vpnConnectionInfo.vpnConnectionErrorText

    function pressConnect() {
        Handler.press(qmlApp, vpnCore, showMessage)
    }
    function showMessage(text) {
        toolTip.text = text
        toolTip.visible = text.length > 0
    }

    Connections {
        target: vpnCore.vpnConnectionInfo
        function onVpnConnectionErrorTextChanged(text) { page.showMessage(text) }
    }
    Connections {
        target: vpnCore
        function onVpnConnectedChanged() { toolTip.visible = false }
    }

    // Header: logo and menu.
    Item {
        id: header
        x: Ui.pageMargin
        width: parent.width - 2 * Ui.pageMargin
        height: 64
        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            NIcon { name: "shield"; color: Ui.accent; anchors.verticalCenter: parent.verticalCenter }
            NLabel { text: "Orvane VPN"; role: "emphasis"; anchors.verticalCenter: parent.verticalCenter }
        }
        NIconButton {
            visible: page.showMenuButton
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            iconName: "menu"
            accessibleName: qsTr("Menu")
            onClicked: page.menuRequested()
        }
    }

    Column {
        id: stateBlock
        anchors.top: header.bottom
        anchors.topMargin: 24
        x: Ui.pageMargin
        width: parent.width - 2 * Ui.pageMargin
        spacing: 8
        NLabel {
            id: stateLine
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            role: "state"
            // Long titles (German, the classic window) shrink instead of being cut.
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Ui.titleSize
            text: page.leakFound ? qsTr("Connected, not protected") : Handler.stateTitle(page.state)
            color: page.leakFound ? Ui.warning : page.state === Handler.Connected ? Ui.connected : Ui.text
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        NLabel {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            role: "caption"
            font.pixelSize: Ui.bodySize
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            color: page.errorText.length > 0 ? Ui.error : Ui.secondaryText
            text: page.errorText.length > 0 ? page.errorText
                  : page.state === Handler.Connected ? qsTr("Your traffic goes through %1").arg(serverListModel.locationText)
                  : Handler.isBusy(page.state) ? qsTr("Connecting to %1").arg(serverListModel.locationText)
                  : qsTr("Your connection is not private")
        }
    }

    Item {
        id: buttonArea
        anchors.top: stateBlock.bottom
        anchors.bottom: badge.top
        width: parent.width
    }
    InternetBlockedPanel {
        visible: page.internetBlocked
        anchors.verticalCenter: buttonArea.verticalCenter
        x: Ui.pageMargin
        width: parent.width - 2 * Ui.pageMargin
        onReconnectRequested: Blocked.reconnect(qmlApp, vpnCore, page.showMessage)
        onRestoreRequested: Blocked.restore(vpnCore, logger)
    }
    // Always there, so that the connect button keeps its place when a result comes.
    ProtectionBadge {
        id: badge
        anchors.bottom: bottomBlock.top
        anchors.bottomMargin: 8
        x: Ui.pageMargin
        width: parent.width - 2 * Ui.pageMargin
        selfTest: page.leakSelfTest
        onDetailsRequested: leakChecks.open()
    }
    ConnectButton {
        id: connectButton
        anchors.centerIn: buttonArea
        // Room for the halo around it (24 on each side) in short windows (the
        // classic one is 650 high).
        width: Math.min(160, buttonArea.height - 48)
        height: width
        connectionState: page.state
        visible: !page.internetBlocked
        enabled: !page.serviceError
        onClicked: page.pressConnect()
        NToolTip {
            id: toolTip
            timeout: 4000
            y: parent.height + 8
            x: (parent.width - width) / 2
        }
    }

    Column {
        id: bottomBlock
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Ui.pageMargin
        x: Ui.pageMargin
        width: parent.width - 2 * Ui.pageMargin
        spacing: 16

        LocationCard {
            width: parent.width
            flagSource: serverListModel.locationImageSource
            locationText: serverListModel.locationText
            detailText: vpnCore.protocolString
            onActivated: page.serverListRequested()
        }
        NCard {
            width: parent.width
            height: 80
            Row {
                anchors.centerIn: parent
                width: parent.width - 32
                Figure {
                    width: parent.width / 3
                    value: vpnCore.vpnConnectionInfo.vpnOnlineTime
                    caption: qsTr("Connection time")
                }
                Figure {
                    width: parent.width / 3
                    value: vpnCore.vpnConnectionInfo.downloaded.value
                    unit: vpnCore.vpnConnectionInfo.downloaded.dimension
                    caption: qsTr("Received")
                }
                Figure {
                    width: parent.width / 3
                    value: vpnCore.vpnConnectionInfo.uploaded.value
                    unit: vpnCore.vpnConnectionInfo.uploaded.dimension
                    caption: qsTr("Sent")
                }
            }
        }
        NLabel {
            visible: env.vpnConnectionInfoVisible && vpnCore.vpnConnected
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            role: "caption"
            text: qsTr("Protocol: %1 · DNS: %2").arg(vpnCore.protocolString).arg(vpnCore.dnsTypeString)
        }
        AddressRow { width: parent.width }
    }

    NLeakChecksDialog {
        id: leakChecks
        objectName: "leakChecks"
        selfTest: page.leakSelfTest
        onCheckAgainRequested: vpnCore.checkForLeaks()
    }
}
