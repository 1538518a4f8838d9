/*
 * Declares the three setup actions as Qt command-line options, lets QCommandLineParser process the
 * application's arguments, and copies which of them were given into a SetupOptions value. Each
 * action has a short and a long name, so "-i" and "--service-install" set the same flag.
 */
#include "SetupOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>

SetupOptions SetupOptions::parse(const QCoreApplication& application)
{
    // The descriptions are the installer's texts and read as it shows them.
    const QCommandLineOption install({QStringLiteral("i"), QStringLiteral("service-install")},
                                     QStringLiteral("Install VPN serice"));
    const QCommandLineOption uninstall({QStringLiteral("u"), QStringLiteral("service-uninstall")},
                                       QStringLiteral("Uninstall VPN serice"));
    const QCommandLineOption driverInstall({QStringLiteral("d"), QStringLiteral("driver-install")},
                                           QStringLiteral("Install Windows TAP driver"));
    QCommandLineParser parser;
    // An empty description leaves only the options in the help text.
    parser.setApplicationDescription(QString());
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({install, uninstall, driverInstall});
    parser.process(application);

    SetupOptions options;
    options.serviceInstall = parser.isSet(install);
    options.serviceUninstall = parser.isSet(uninstall);
    options.driverInstall = parser.isSet(driverInstall);
    return options;
}
