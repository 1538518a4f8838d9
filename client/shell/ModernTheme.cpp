/*
 * Defines the modern theme's built-in properties, keeps a dark-mode flag in step with the UI
 * settings, and resolves icon names to file or resource URLs by that mode. Color properties can
 * hold two colors; the copy and swap actions rewrite each such pair through rewriteDualColors(),
 * which treats color 0 as light and color 1 as dark and emits themeDataChanged once at the end.
 * Icon look-ups prefer a file under the theme folder over the same path in the built-in resources,
 * and iconSourceMultiple() picks the first of several names that exists.
 */
#include "ModernTheme.h"

#include "ModernUiSettings.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {

// Each row holds key, label, data type, group and default; QT_TRANSLATE_NOOP only marks the label
// for translation in the ModernTheme context. Color defaults hold two colors split by a slash, the
// other types a single value.
const ThemePropertyDefault builtInProperties[] = {
    {"appBackgroundColor", QT_TRANSLATE_NOOP("ModernTheme", "App background color"), "Color", "General",
     "#eef1f5/#0f1115"},
    {"generalBackgroundColor", QT_TRANSLATE_NOOP("ModernTheme", "Background color"), "Color", "General",
     "#ffffff/#181b21"},
    {"menuColor", QT_TRANSLATE_NOOP("ModernTheme", "Menu color"), "Color", "General", "#ffffff/#1f232a"},
    {"accentColor", QT_TRANSLATE_NOOP("ModernTheme", "Accent color"), "Color", "General", "#1a62d6/#5b97ff"},
    {"backgroundAccentColor", QT_TRANSLATE_NOOP("ModernTheme", "Accent background color"), "Color", "General",
     "#e3edff/#1b2740"},
    {"selectionColor", QT_TRANSLATE_NOOP("ModernTheme", "Selection color"), "Color", "General",
     "#e3edff/#25324a"},
    {"borderColor", QT_TRANSLATE_NOOP("ModernTheme", "Border color"), "Color", "General", "#d5dae1/#2e333b"},
    {"gray01Color", QT_TRANSLATE_NOOP("ModernTheme", "Gray color 1"), "Color", "General", "#5c6573/#a3abb8"},
    {"gray02Color", QT_TRANSLATE_NOOP("ModernTheme", "Gray color 2"), "Color", "General", "#8b94a1/#7b8492"},
    {"gray03Color", QT_TRANSLATE_NOOP("ModernTheme", "Gray color 3"), "Color", "General", "#c4cad3/#434a55"},
    {"primaryBlackColor", QT_TRANSLATE_NOOP("ModernTheme", "Primary font color"), "Color", "Label",
     "#14171c/#f2f4f7"},
    {"greyLabelColor", QT_TRANSLATE_NOOP("ModernTheme", "Grey label color"), "Color", "Label",
     "#5c6573/#a3abb8"},
    {"vpnConnectionIpLabelTitleColor", QT_TRANSLATE_NOOP("ModernTheme", "Address title color"), "Color",
     "Label", "#5c6573/#a3abb8"},
    {"vpnConnectionIpLabelTitleFontSize", QT_TRANSLATE_NOOP("ModernTheme", "Address title font size"),
     "Float", "Label", "12"},
    {"vpnConnectionIpLabelValueFontSize", QT_TRANSLATE_NOOP("ModernTheme", "Address font size"), "Float",
     "Label", "16"},
    {"vpnConnectionDuLabelTitleFontSize", QT_TRANSLATE_NOOP("ModernTheme", "Figure title font size"), "Float",
     "Label", "12"},
    {"vpnConnectionDuLabelValueFontSize", QT_TRANSLATE_NOOP("ModernTheme", "Figure font size"), "Float",
     "Label", "16"},
    {"navigationButtonBackgroundColor", QT_TRANSLATE_NOOP("ModernTheme", "NavigationButton background color"),
     "Color", "Button", "#f2f4f7/#22262e"},
    {"searchTextFieldBackgroundColor", QT_TRANSLATE_NOOP("ModernTheme", "SearchTextField background color"),
     "Color", "ListView", "#f2f4f7/#22262e"},
    {"radioButtonBackgroundColor", QT_TRANSLATE_NOOP("ModernTheme", "RadioButton background color"), "Color",
     "RadioButton", "#ffffff/#181b21"},
    {"radioButtonBorderColor", QT_TRANSLATE_NOOP("ModernTheme", "RadioButton border color"), "Color",
     "RadioButton", "#8b94a1/#7b8492"},
    {"radioButtonSelectedColor", QT_TRANSLATE_NOOP("ModernTheme", "RadioButton color (selected)"), "Color",
     "RadioButton", "#1a62d6/#5b97ff"},
    {"menuItemSwitchBackgroundColor", QT_TRANSLATE_NOOP("ModernTheme", "MenuItemSwitch background color"),
     "Color", "Switch", "#c4cad3/#434a55"},
    {"menuItemSwitchBackgroundColorChecked",
     QT_TRANSLATE_NOOP("ModernTheme", "MenuItemSwitch background color (checked)"), "Color", "Switch",
     "#1a62d6/#5b97ff"},
    {"menuItemSwitchIndicatorColor", QT_TRANSLATE_NOOP("ModernTheme", "MenuItemSwitch indicator color"),
     "Color", "Switch", "#ffffff/#f2f4f7"},
    {"menuItemSwitchIndicatorColorChecked",
     QT_TRANSLATE_NOOP("ModernTheme", "MenuItemSwitch indicator color (checked)"), "Color", "Switch",
     "#ffffff/#ffffff"},
    {"switchBackgroundColor", QT_TRANSLATE_NOOP("ModernTheme", "Switch background color"), "Color", "Switch",
     "#c4cad3/#434a55"},
    {"switchBackgroundColorChecked", QT_TRANSLATE_NOOP("ModernTheme", "Switch background color (checked)"),
     "Color", "Switch", "#1a62d6/#5b97ff"},
    {"switchIndicatorColor", QT_TRANSLATE_NOOP("ModernTheme", "Switch indicator color"), "Color", "Switch",
     "#ffffff/#f2f4f7"},
    {"switchIndicatorColorChecked", QT_TRANSLATE_NOOP("ModernTheme", "Switch indicator color (checked)"),
     "Color", "Switch", "#ffffff/#ffffff"},
    {"tabBackgroundColor", QT_TRANSLATE_NOOP("ModernTheme", "Tab background color"), "Color", "TabButton",
     "#f2f4f7/#22262e"},
    {"tabFontColor", QT_TRANSLATE_NOOP("ModernTheme", "Tab font color"), "Color", "TabButton",
     "#14171c/#f2f4f7"},
    {"tabNonSelectedColor", QT_TRANSLATE_NOOP("ModernTheme", "Tab color (non selected)"), "Color",
     "TabButton", "#5c6573/#a3abb8"},
    {"tabSelectedColor", QT_TRANSLATE_NOOP("ModernTheme", "Tab color (selected)"), "Color", "TabButton",
     "#1a62d6/#5b97ff"},
    {"vpnConnectionButtonDisconnectedStateColor1",
     QT_TRANSLATE_NOOP("ModernTheme", "VPN button (disconnected state, color 1)"), "Color",
     "VpnConnectionButton", "#ffffff/#181b21"},
    {"vpnConnectionButtonDisconnectedStateColor2",
     QT_TRANSLATE_NOOP("ModernTheme", "VPN button (disconnected state, color 2)"), "Color",
     "VpnConnectionButton", "#1a62d6/#5b97ff"},
    {"vpnConnectionButtonConnectedStateColor1",
     QT_TRANSLATE_NOOP("ModernTheme", "VPN button (connected state, color 1)"), "Color",
     "VpnConnectionButton", "#1a62d6/#5b97ff"},
    {"vpnConnectionButtonConnectedStateColor2",
     QT_TRANSLATE_NOOP("ModernTheme", "VPN button (connected state, color 2)"), "Color",
     "VpnConnectionButton", "#154fb0/#3a7bf0"},
    {"vpnConnectionButtonColor3", QT_TRANSLATE_NOOP("ModernTheme", "VPN button (color 3)"), "Color",
     "VpnConnectionButton", "#e3edff/#25324a"},
    {"vpnConnectionButtonSwitchOnOffVisible",
     QT_TRANSLATE_NOOP("ModernTheme", "VPN button shows Switch ON/OFF"), "Bool", "VpnConnectionButton",
     "true"},
    {"generalBackgroundImage", QT_TRANSLATE_NOOP("ModernTheme", "Background image (540x812)"), "Image",
     "Image", ""},
    {"generalLogoFileName", QT_TRANSLATE_NOOP("ModernTheme", "Logo image (400x50)"), "Image", "Image", ""},
};

} // namespace

ModernTheme::ModernTheme(ModernUiSettings* settings, QObject* parent)
    : Theme(QStringLiteral("modern"), true, parent)
{
    setObjectName(QStringLiteral("ModernTheme"));
    addProperties(builtInProperties);
    // Settings are optional; without them the dark mode keeps its initial value and changes only
    // through setDarkMode().
    if (settings) {
        m_darkMode = settings->darkMode();
        connect(settings, &ModernUiSettings::darkModeChanged, this, &ModernTheme::setDarkMode);
    }
}

void ModernTheme::setDarkMode(bool darkMode)
{
    // Setting the same value again emits nothing.
    if (m_darkMode == darkMode)
        return;
    // m_darkMode is set before both notifications, so any handler that reads it sees the new mode.
    m_darkMode = darkMode;
    emit darkModeChanged();
    announceColors();
}

QString ModernTheme::iconSource(const QString& iconName, bool useStyle) const
{
    QString relative = QStringLiteral("resources/icons/%1.png").arg(iconName);
    if (useStyle) {
        // The last slash splits folder from file name; no slash, a leading slash or a trailing
        // slash cannot be parsed and gives an empty source.
        const int slash = iconName.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0 || slash == iconName.size() - 1) {
            qWarning().noquote() << objectName() + QStringLiteral(": Can't parse resource");
            return QString();
        }
        // E.g. "menu/close" in dark mode becomes "resources/icons/menu/darkmode/close.png"; only
        // the last slash splits, so "a/b/c" gives "resources/icons/a/b/<mode>/c.png".
        relative = QStringLiteral("resources/icons/%1/%2/%3.png")
                       .arg(iconName.left(slash),
                            m_darkMode ? QStringLiteral("darkmode") : QStringLiteral("lightmode"),
                            iconName.mid(slash + 1));
    }
    // A regular file under the theme folder wins and is returned as a file URL; otherwise the same
    // relative path is taken from the Qt resources, whether or not it exists there.
    const QString shipped = QDir(themeFolder()).filePath(relative);
    if (QFileInfo(shipped).isFile())
        return QUrl::fromLocalFile(shipped).toString();
    return QStringLiteral("qrc:/") + relative;
}

QString ModernTheme::iconSourceMultiple(const QString& iconNames, bool useStyle) const
{
    QString first;
    // Names are split on commas and trimmed, empty parts skipped; the first source that exists
    // wins. If none exists, the first non-empty source is returned, or "" when no name could be
    // parsed, e.g. "x/a, x/b" with only b shipped gives b's source.
    for (const QString& name : iconNames.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString source = iconSource(name.trimmed(), useStyle);
        if (!source.isEmpty() && isImageShipped(source))
            return source;
        if (first.isEmpty())
            first = source;
    }
    return first;
}

bool ModernTheme::isImageShipped(const QString& source) const
{
    // "qrc:/path" becomes ":/path", the form in which QFile finds a resource; any other source is
    // read as a local file URL, and only a regular file counts.
    if (source.startsWith(QLatin1String("qrc:")))
        return QFile::exists(source.mid(3));
    return QFileInfo(QUrl(source).toLocalFile()).isFile();
}

void ModernTheme::copyFromDarkToLight()
{
    qInfo().noquote() << objectName() + QStringLiteral(": Copy from 'Dark' to 'Light'");
    // Both colors of each pair become the dark one, so the light look equals the dark look.
    rewriteDualColors(
        [](const QString&, const QString& dark) { return packColorsToData(dark, dark, false); });
}

void ModernTheme::copyFromLightToDark()
{
    qInfo().noquote() << objectName() + QStringLiteral(": Copy from 'Light' to 'Dark'");
    // Both colors of each pair become the light one.
    rewriteDualColors(
        [](const QString& light, const QString&) { return packColorsToData(light, light, false); });
}

void ModernTheme::swapColors()
{
    // Each pair is packed again with its two colors exchanged; unlike the copies, this writes no
    // log line.
    rewriteDualColors(
        [](const QString& light, const QString& dark) { return packColorsToData(dark, light, false); });
}

void ModernTheme::rewriteDualColors(
    const std::function<QString(const QString& light, const QString& dark)>& change)
{
    // Works on a local copy of the properties, so setValue() changing the stored ones does not
    // disturb the loop.
    const QVector<ThemeProperty> current = properties();
    for (const ThemeProperty& property : current) {
        // Only Color properties holding two colors are rewritten; single colors and the other
        // types stay as they are.
        if (property.dataType != QLatin1String("Color") || !dataContainsMultipleColors(property.value))
            continue;
        // The callback gets color 0 as light and color 1 as dark, and its result replaces the
        // whole value.
        setValue(property.key,
                 change(extractColorFromData(property.value, 0), extractColorFromData(property.value, 1)));
    }
    // Emitted once after all rewrites, even when no property matched.
    emit themeDataChanged();
}
