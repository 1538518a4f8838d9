/*
 * Answers the user interface's questions about the build. Most getters read Brand's traits or
 * addresses on each call. The scale getters read the stored scale. websiteLinkText strips the
 * scheme, every "//" and one trailing slash for display.
 */
#include "Env.h"

#include "ScaleSelection.h"

#include <QUrl>

Env::Env(bool classicView, QObject* parent) : QObject(parent), m_classicView(classicView)
{
    setObjectName(QStringLiteral("Env"));
}

bool Env::canUseFavoriteButtonStyle() const
{
    return Brand::currentTraits().favoriteButtonStyle;
}

bool Env::hasDnsProxy() const
{
    return Brand::currentTraits().hasDnsProxy;
}

bool Env::themeEditorMode() const
{
    return Brand::productName() == QLatin1String("Vazorudude") || qgetenv("VAZORUDUDE") == "true";
}

float Env::welcomeTransformationValue() const
{
    return Brand::currentTraits().welcomeTransformationValue;
}

QString Env::signUpItemLink() const
{
    return Brand::signUpAddress();
}

bool Env::signUpItemVisible() const
{
    // Hidden whenever the brand gives no sign-up address.
    return !signUpItemLink().isEmpty();
}

QString Env::wesiteLink(bool includeScheme) const
{
    return websiteLinkText(Brand::websiteAddress(), includeScheme);
}

bool Env::scaleDown() const
{
    return ScaleSelection::storedScalePercent() < 100;
}

bool Env::scaleUp() const
{
    // Also true at exactly 100 %, so one of scaleDown and scaleUp is always true.
    return !scaleDown();
}

QString Env::wireGuardProtocolName() const
{
    return Brand::currentTraits().wireGuardProtocolName;
}

bool Env::settingsUserName() const
{
    return Brand::currentTraits().userNameLogin;
}

QString Env::websiteLinkText(const QString& address, bool includeScheme)
{
    if (includeScheme)
        return address;
    QString text = address;
    const QString scheme = QUrl(address).scheme();
    if (!scheme.isEmpty())
        text.remove(0, scheme.length() + 1); // the scheme and its ":"
    // An address without a scheme, such as "example.com/path/", skips the removal above and only
    // loses its final slash here.
    text.remove(QStringLiteral("//"));
    if (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}
