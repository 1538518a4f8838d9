#pragma once

#include <QString>

// The identity this build is made for and the small differences between the
// brands the code knows. One build serves one brand; the id is compiled in.
class Brand
{
public:
    // What a brand changes in the user interface and in where its data comes from.
    struct Traits
    {
        bool favoriteButtonStyle = true;
        // Above 0 switches the welcome page artwork on.
        float welcomeTransformationValue = -1.0f;
        QString wireGuardProtocolName = QStringLiteral("WireGuard");
        // True: the login field is labelled "Username"; false: "Account ID".
        bool userNameLogin = true;
        // The brand's own server list feed file; the host serving it is a deployment value.
        QString serverListFeedFile;
        // The DNS proxy choice of the DNS settings; a deployment may switch it on.
        bool hasDnsProxy = false;
    };

    // Build switches that shape the start-up options.
    static constexpr bool classicViewSelectable = false;
    static constexpr bool modernBuild = true;

    static QString id();
    static QString productName();
    static QString organizationName();
    static QString organizationDomain();
    // The word that names the installer package and the translation files.
    static QString projectWord();
    // The installer's package id of the whole product: "com.keltra.root".
    static QString rootPackageId();
    // File name pattern of the translations, %1 = language: "keltra_%1".
    static QString translationFilePattern();

    // The brand's web addresses; empty in this build.
    static QString websiteAddress();
    static QString signUpAddress();

    static Traits traits(const QString& brandId);
    // The brand's traits with the feature switches a provider sets per deployment
    // laid over them: the group [Features] of deployment.ini (hasDnsProxy=true or
    // false). A switch that is missing or not a truth value keeps the brand's value.
    static Traits deployedTraits(const QString& brandId, const QString& deploymentFile);
    // This build's brand with the application folder's deployment.ini, read once.
    static Traits currentTraits();
};
