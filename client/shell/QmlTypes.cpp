/*
 * Makes the client's C++ classes, enum holders and QML control files known to the QML engine.
 * registerAll registers the C++ types and metatypes, then calls registerControls. registerControls
 * builds each control's resource address with controlUrl for the chosen view and registers only
 * the files that exist in the resources. Each control becomes its own module named after itself,
 * version 1.0.
 */
#include "QmlTypes.h"

#include "Account.h"
#include "ConnectionState.h"
#include "DnsType.h"
#include "Location.h"
#include "LocationPool.h"
#include "NetworkProtocol.h"
#include "Server.h"
#include "ServerListFilter.h"
#include "SpeedInfo.h"
#include "StartMinimized.h"

#include <QDebug>
#include <QFile>
#include <QQmlEngine>
#include <QUrl>

namespace {

// Reason QML reports when a page tries to create one of the enum-only types below.
const char* const onlyEnums = "Error: only enums";

const char* const controlNames[] = {
    "ABrightLabel", "AButton", "AComboBox",         "AContextMenu", "AExtendedMouseArea", "AGreyLabel",
    "AInputField",  "ALabel",  "AMouseAreaHandler", "ARadioButton", "ASectionHeader",     "ASmallGreyLabel",
    "ASpinBox",     "ASwitch", "ATabButton",        "ATextField",   "AToolTip",
};

void registerControls(bool classicView)
{
    for (const char* name : controlNames) {
        // For "AButton" in the classic view this is "qrc:/qml/classic/controls/AButton.qml",
        // checked below as ":/qml/classic/controls/AButton.qml".
        const QString url = QmlTypes::controlUrl(QString::fromLatin1(name), classicView);
        // The resource path is the address without its "qrc" scheme.
        if (!QFile::exists(url.mid(3))) {
            qWarning().noquote()
                << QStringLiteral("Application: QML control '%1' is missing, not registered").arg(url);
            continue;
        }
        // Module and type share the control's name, so a page imports it as "import AButton 1.0".
        qmlRegisterType(QUrl(url), name, 1, 0, name);
    }
}

} // namespace

namespace QmlTypes {

QString controlUrl(const QString& name, bool classicView)
{
    const QString folder =
        classicView ? QStringLiteral("classic/controls") : QStringLiteral("modern/n.controls");
    return QStringLiteral("qrc:/qml/%1/%2.qml").arg(folder, name);
}

void registerAll(bool classicView)
{
    qmlRegisterType<Location>("Location", 1, 0, "Location");
    qmlRegisterType<LocationPool>("LocationPool", 1, 0, "LocationPool");
    qmlRegisterType<SpeedInfo>("SpeedInfo", 1, 0, "SpeedInfo");
    qmlRegisterType<Account>("Account", 1, 0, "Account");
    qmlRegisterType<ServerListFilter>("ServerListFilter", 1, 0, "ServerListFilter");
    // These four expose only their enums to QML; DnsType, NetworkProtocol and StartMinimized share
    // the module "VpnQmlTypes".
    qmlRegisterUncreatableMetaObject(ConnectionState::staticMetaObject, "ConnectionState", 1, 0,
                                     "ConnectionState", onlyEnums);
    qmlRegisterUncreatableMetaObject(DnsType::staticMetaObject, "VpnQmlTypes", 1, 0, "DnsType", onlyEnums);
    qmlRegisterUncreatableMetaObject(NetworkProtocol::staticMetaObject, "VpnQmlTypes", 1, 0,
                                     "NetworkProtocol", onlyEnums);
    qmlRegisterUncreatableMetaObject(StartMinimized::staticMetaObject, "VpnQmlTypes", 1, 0, "StartMinimized",
                                     onlyEnums);
    qRegisterMetaType<ConnectionState::Id>("Application::Id");
    qRegisterMetaType<Server>("Server");
    registerControls(classicView);
}

} // namespace QmlTypes
