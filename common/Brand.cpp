#include "Brand.h"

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
