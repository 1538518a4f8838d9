/*
 * Holds the compiled-in brand identity and turns a brand id into its Traits. The fixed per-brand
 * differences come first, then the feature switches of a deployment file are laid over them.
 * currentTraits ties the two together for this build and keeps the result for the rest of the run.
 */
#include "Brand.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSettings>

namespace {

// "true"/"1" or "false"/"0", letter case ignored; anything else keeps the fallback.
bool switchValue(const QSettings& file, const QString& key, bool fallback)
{
    // A missing key, and so also a missing file, keeps the fallback without a warning.
    if (!file.contains(key))
        return fallback;
    // Example: " TRUE " becomes "true" and counts as true, while "yes" reaches the warning and
    // keeps the fallback.
    const QString text = file.value(key).toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    qWarning().noquote() << QStringLiteral("Brand: Invalid switch '%1' in deployment, using %2")
                                .arg(key, fallback ? QStringLiteral("true") : QStringLiteral("false"));
    return fallback;
}

} // namespace

QString Brand::id()
{
    return QStringLiteral("orvanevpn");
}

QString Brand::productName()
{
    return QStringLiteral("Orvane VPN");
}

QString Brand::organizationName()
{
    return QStringLiteral("VPN");
}

QString Brand::organizationDomain()
{
    return QStringLiteral("VPN");
}

QString Brand::projectWord()
{
    return QStringLiteral("Keltra");
}

QString Brand::rootPackageId()
{
    // projectWord is lowered so the package id is all lower case.
    return QStringLiteral("com.%1.root").arg(projectWord().toLower());
}

QString Brand::translationFilePattern()
{
    return projectWord().toLower() + QStringLiteral("_%1");
}

QString Brand::websiteAddress()
{
    return QString();
}

QString Brand::signUpAddress()
{
    return QString();
}

Brand::Traits Brand::traits(const QString& brandId)
{
    // Starts from the struct's defaults; each recognised id changes only the fields it sets, and
    // any other id keeps every default.
    Traits traits;
    if (brandId == QLatin1String("corvexvpn")) {
        traits.favoriteButtonStyle = false;
        traits.welcomeTransformationValue = 0.43f;
        traits.wireGuardProtocolName = QStringLiteral("Corvex");
    } else if (brandId == QLatin1String("telvavpn")) {
        traits.userNameLogin = false;
    } else if (brandId == QLatin1String("pellavpn")) {
        traits.serverListFeedFile = QStringLiteral("/xml/pellavpn.xml");
    } else if (brandId == QLatin1String("ustravpn")) {
        traits.serverListFeedFile = QStringLiteral("/xml/ustra.xml");
    } else if (brandId == QLatin1String("dornisclient")) {
        traits.serverListFeedFile = QStringLiteral("/xml/dornis.xml");
    }
    // "vpnmerin" differs only in a style of the modern theme, which the theme reads
    // from the brand id itself.
    return traits;
}

Brand::Traits Brand::deployedTraits(const QString& brandId, const QString& deploymentFile)
{
    Traits traits = Brand::traits(brandId);
    const QSettings file(deploymentFile, QSettings::IniFormat);
    // Only hasDnsProxy is read from the file, with the brand's own value as the fallback.
    traits.hasDnsProxy = switchValue(file, QStringLiteral("Features/hasDnsProxy"), traits.hasDnsProxy);
    return traits;
}

Brand::Traits Brand::currentTraits()
{
    // The file is read on the first call only, so edits to it take effect after a restart.
    static const Traits current =
        deployedTraits(id(), QCoreApplication::applicationDirPath() + QStringLiteral("/deployment.ini"));
    return current;
}
