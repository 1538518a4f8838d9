/*
 * Declares a theme whose values reach QML as read-only properties with change signals. Each getter
 * passes its own property name as the key to one of the base Theme lookups: colorValue,
 * floatValue, boolValue or imageValue. The key strings and the data's keys must therefore match.
 * The one writable property is darkMode, which is stored in m_darkMode and handed back to the base
 * through the darkVariant override. A few values are fixed constants, and icon names resolve to
 * sources through iconSource and iconSourceMultiple.
 */
#pragma once

#include "Theme.h"

#include <functional>

// A forward declaration is enough here because the constructor only takes a pointer to
// ModernUiSettings.
class ModernUiSettings;

// The theme of the modern pages ("nStyle"). Its colours come in a light and a
// dark variant ("light/dark" colour data); the variant in force follows the
// user's dark mode setting.
class ModernTheme : public Theme
{
    Q_OBJECT
    Q_PROPERTY(QString appBackgroundColor READ appBackgroundColor NOTIFY appBackgroundColorChanged)
    Q_PROPERTY(
        QString generalBackgroundColor READ generalBackgroundColor NOTIFY generalBackgroundColorChanged)
    Q_PROPERTY(QString menuColor READ menuColor NOTIFY menuColorChanged)
    Q_PROPERTY(QString accentColor READ accentColor NOTIFY accentColorChanged)
    Q_PROPERTY(QString backgroundAccentColor READ backgroundAccentColor NOTIFY backgroundAccentColorChanged)
    Q_PROPERTY(QString selectionColor READ selectionColor NOTIFY selectionColorChanged)
    Q_PROPERTY(QString borderColor READ borderColor NOTIFY borderColorChanged)
    Q_PROPERTY(QString gray01Color READ gray01Color NOTIFY gray01ColorChanged)
    Q_PROPERTY(QString gray02Color READ gray02Color NOTIFY gray02ColorChanged)
    Q_PROPERTY(QString gray03Color READ gray03Color NOTIFY gray03ColorChanged)
    Q_PROPERTY(QString primaryBlackColor READ primaryBlackColor NOTIFY primaryBlackColorChanged)
    Q_PROPERTY(QString greyLabelColor READ greyLabelColor NOTIFY greyLabelColorChanged)
    Q_PROPERTY(QString vpnConnectionIpLabelTitleColor READ vpnConnectionIpLabelTitleColor NOTIFY
                   vpnConnectionIpLabelTitleColorChanged)
    Q_PROPERTY(qreal vpnConnectionIpLabelTitleFontSize READ vpnConnectionIpLabelTitleFontSize NOTIFY
                   vpnConnectionIpLabelTitleFontSizeChanged)
    Q_PROPERTY(qreal vpnConnectionIpLabelValueFontSize READ vpnConnectionIpLabelValueFontSize NOTIFY
                   vpnConnectionIpLabelValueFontSizeChanged)
    Q_PROPERTY(qreal vpnConnectionDuLabelTitleFontSize READ vpnConnectionDuLabelTitleFontSize NOTIFY
                   vpnConnectionDuLabelTitleFontSizeChanged)
    Q_PROPERTY(qreal vpnConnectionDuLabelValueFontSize READ vpnConnectionDuLabelValueFontSize NOTIFY
                   vpnConnectionDuLabelValueFontSizeChanged)
    Q_PROPERTY(QString navigationButtonBackgroundColor READ navigationButtonBackgroundColor NOTIFY
                   navigationButtonBackgroundColorChanged)
    Q_PROPERTY(QString searchTextFieldBackgroundColor READ searchTextFieldBackgroundColor NOTIFY
                   searchTextFieldBackgroundColorChanged)
    Q_PROPERTY(QString radioButtonBackgroundColor READ radioButtonBackgroundColor NOTIFY
                   radioButtonBackgroundColorChanged)
    Q_PROPERTY(
        QString radioButtonBorderColor READ radioButtonBorderColor NOTIFY radioButtonBorderColorChanged)
    Q_PROPERTY(
        QString radioButtonSelectedColor READ radioButtonSelectedColor NOTIFY radioButtonSelectedColorChanged)
    Q_PROPERTY(QString menuItemSwitchBackgroundColor READ menuItemSwitchBackgroundColor NOTIFY
                   menuItemSwitchBackgroundColorChanged)
    Q_PROPERTY(QString menuItemSwitchBackgroundColorChecked READ menuItemSwitchBackgroundColorChecked NOTIFY
                   menuItemSwitchBackgroundColorCheckedChanged)
    Q_PROPERTY(QString menuItemSwitchIndicatorColor READ menuItemSwitchIndicatorColor NOTIFY
                   menuItemSwitchIndicatorColorChanged)
    Q_PROPERTY(QString menuItemSwitchIndicatorColorChecked READ menuItemSwitchIndicatorColorChecked NOTIFY
                   menuItemSwitchIndicatorColorCheckedChanged)
    Q_PROPERTY(QString switchBackgroundColor READ switchBackgroundColor NOTIFY switchBackgroundColorChanged)
    Q_PROPERTY(QString switchBackgroundColorChecked READ switchBackgroundColorChecked NOTIFY
                   switchBackgroundColorCheckedChanged)
    Q_PROPERTY(QString switchIndicatorColor READ switchIndicatorColor NOTIFY switchIndicatorColorChanged)
    Q_PROPERTY(QString switchIndicatorColorChecked READ switchIndicatorColorChecked NOTIFY
                   switchIndicatorColorCheckedChanged)
    Q_PROPERTY(QString tabBackgroundColor READ tabBackgroundColor NOTIFY tabBackgroundColorChanged)
    Q_PROPERTY(QString tabFontColor READ tabFontColor NOTIFY tabFontColorChanged)
    Q_PROPERTY(QString tabNonSelectedColor READ tabNonSelectedColor NOTIFY tabNonSelectedColorChanged)
    Q_PROPERTY(QString tabSelectedColor READ tabSelectedColor NOTIFY tabSelectedColorChanged)
    Q_PROPERTY(
        QString vpnConnectionButtonDisconnectedStateColor1 READ vpnConnectionButtonDisconnectedStateColor1
            NOTIFY vpnConnectionButtonDisconnectedStateColor1Changed)
    Q_PROPERTY(
        QString vpnConnectionButtonDisconnectedStateColor2 READ vpnConnectionButtonDisconnectedStateColor2
            NOTIFY vpnConnectionButtonDisconnectedStateColor2Changed)
    Q_PROPERTY(QString vpnConnectionButtonConnectedStateColor1 READ vpnConnectionButtonConnectedStateColor1
                   NOTIFY vpnConnectionButtonConnectedStateColor1Changed)
    Q_PROPERTY(QString vpnConnectionButtonConnectedStateColor2 READ vpnConnectionButtonConnectedStateColor2
                   NOTIFY vpnConnectionButtonConnectedStateColor2Changed)
    Q_PROPERTY(QString vpnConnectionButtonColor3 READ vpnConnectionButtonColor3 NOTIFY
                   vpnConnectionButtonColor3Changed)
    Q_PROPERTY(bool vpnConnectionButtonSwitchOnOffVisible READ vpnConnectionButtonSwitchOnOffVisible NOTIFY
                   vpnConnectionButtonSwitchOnOffVisibleChanged)
    Q_PROPERTY(
        QString generalBackgroundImage READ generalBackgroundImage NOTIFY generalBackgroundImageChanged)
    Q_PROPERTY(QString generalLogoFileName READ generalLogoFileName NOTIFY generalLogoFileNameChanged)
    Q_PROPERTY(bool darkMode READ darkMode WRITE setDarkMode NOTIFY darkModeChanged)
    Q_PROPERTY(qreal opacityHoveredState READ opacityHoveredState CONSTANT)
    Q_PROPERTY(qreal opacityPressedState READ opacityPressedState CONSTANT)
    Q_PROPERTY(int dialogRadius READ dialogRadius CONSTANT)

public:
    // settings: the dark mode to follow; none keeps the light variant until setDarkMode.
    explicit ModernTheme(ModernUiSettings* settings = nullptr, QObject* parent = nullptr);

    // Fixed at 1 and inline, so every caller of the base's virtual themeVersion gets 1 from this
    // theme, whatever the dark mode or the data.
    int themeVersion() const override { return 1; }
    // "n/login" gives <prefix>/resources/icons/n/<lightmode|darkmode>/login.png
    // with the prefix "qrc:", or the theme folder's URL when the brand ships that image.
    using Theme::iconSource;
    // The using-declaration just above keeps Theme's other iconSource overloads callable on a
    // ModernTheme; without it this override would hide them by name. useStyle has no default here,
    // unlike in iconSourceMultiple, where it defaults to true.
    QString iconSource(const QString& iconName, bool useStyle) const override;
    // The first of a comma-separated list of names whose image exists, else the first name's source.
    Q_INVOKABLE QString iconSourceMultiple(const QString& iconNames, bool useStyle = true) const;
    // Forwards to the base's supportsDualConfiguration under a Q_INVOKABLE name that QML pages can
    // call.
    Q_INVOKABLE bool supportsDualThemeConfiguration() const { return supportsDualConfiguration(); }
    // These three are invokable from QML and take no arguments. Every colour property here is
    // read-only with its own NOTIFY signal, so a colour these calls change reaches bound QML items
    // only if the matching Changed signals are emitted.
    Q_INVOKABLE void copyFromDarkToLight();
    Q_INVOKABLE void copyFromLightToDark();
    Q_INVOKABLE void swapColors();

    // Reads the same flag that darkVariant reports, so the QML property and the base's view of the
    // variant cannot disagree.
    bool darkMode() const { return m_darkMode; }
    // This is the WRITE accessor of the darkMode property. darkModeChanged is its declared
    // notification, so QML bindings on darkMode refresh only when that signal is sent.
    void setDarkMode(bool darkMode);
    // These three are CONSTANT properties, so QML reads them once and never again. 0.8 and 0.6 are
    // opacities in the 0 to 1 range for the hovered and pressed states, and 12 is a radius for
    // dialogs. Making any of them depend on dark mode or on the data would mean replacing CONSTANT
    // with a NOTIFY signal.
    qreal opacityHoveredState() const { return 0.8; }
    qreal opacityPressedState() const { return 0.6; }
    int dialogRadius() const { return 12; }

    // Each colour getter returns a QString, not a QColor, and passes a key spelled exactly like
    // its property. Renaming a property without renaming its key, or the reverse, ties the
    // property to a different data entry.
    QString appBackgroundColor() const { return colorValue(QStringLiteral("appBackgroundColor")); }
    QString generalBackgroundColor() const { return colorValue(QStringLiteral("generalBackgroundColor")); }
    QString menuColor() const { return colorValue(QStringLiteral("menuColor")); }
    QString accentColor() const { return colorValue(QStringLiteral("accentColor")); }
    QString backgroundAccentColor() const { return colorValue(QStringLiteral("backgroundAccentColor")); }
    QString selectionColor() const { return colorValue(QStringLiteral("selectionColor")); }
    QString borderColor() const { return colorValue(QStringLiteral("borderColor")); }
    QString gray01Color() const { return colorValue(QStringLiteral("gray01Color")); }
    QString gray02Color() const { return colorValue(QStringLiteral("gray02Color")); }
    QString gray03Color() const { return colorValue(QStringLiteral("gray03Color")); }
    QString primaryBlackColor() const { return colorValue(QStringLiteral("primaryBlackColor")); }
    QString greyLabelColor() const { return colorValue(QStringLiteral("greyLabelColor")); }
    // Longer names are split over several lines only for width; the body is still the single
    // lookup used by the one-line getters.
    QString vpnConnectionIpLabelTitleColor() const
    {
        return colorValue(QStringLiteral("vpnConnectionIpLabelTitleColor"));
    }
    // Font sizes go through floatValue and come back as qreal, matching the qreal type declared in
    // their Q_PROPERTY lines.
    qreal vpnConnectionIpLabelTitleFontSize() const
    {
        return floatValue(QStringLiteral("vpnConnectionIpLabelTitleFontSize"));
    }
    qreal vpnConnectionIpLabelValueFontSize() const
    {
        return floatValue(QStringLiteral("vpnConnectionIpLabelValueFontSize"));
    }
    // The Du pair mirrors the Ip pair: one title size and one value size, each read under its own
    // key.
    qreal vpnConnectionDuLabelTitleFontSize() const
    {
        return floatValue(QStringLiteral("vpnConnectionDuLabelTitleFontSize"));
    }
    qreal vpnConnectionDuLabelValueFontSize() const
    {
        return floatValue(QStringLiteral("vpnConnectionDuLabelValueFontSize"));
    }
    QString navigationButtonBackgroundColor() const
    {
        return colorValue(QStringLiteral("navigationButtonBackgroundColor"));
    }
    QString searchTextFieldBackgroundColor() const
    {
        return colorValue(QStringLiteral("searchTextFieldBackgroundColor"));
    }
    QString radioButtonBackgroundColor() const
    {
        return colorValue(QStringLiteral("radioButtonBackgroundColor"));
    }
    // This fits on one line but is otherwise identical to the neighbouring radio button getters.
    QString radioButtonBorderColor() const { return colorValue(QStringLiteral("radioButtonBorderColor")); }
    QString radioButtonSelectedColor() const
    {
        return colorValue(QStringLiteral("radioButtonSelectedColor"));
    }
    // The menu item switch keys come in unchecked and Checked pairs, for both background and
    // indicator. Each state is a separate data entry, so a switch draws on four keys in all.
    QString menuItemSwitchBackgroundColor() const
    {
        return colorValue(QStringLiteral("menuItemSwitchBackgroundColor"));
    }
    QString menuItemSwitchBackgroundColorChecked() const
    {
        return colorValue(QStringLiteral("menuItemSwitchBackgroundColorChecked"));
    }
    QString menuItemSwitchIndicatorColor() const
    {
        return colorValue(QStringLiteral("menuItemSwitchIndicatorColor"));
    }
    QString menuItemSwitchIndicatorColorChecked() const
    {
        return colorValue(QStringLiteral("menuItemSwitchIndicatorColorChecked"));
    }
    // Uses the same four-key scheme as the menu item switch, under the plain switch prefix.
    QString switchBackgroundColor() const { return colorValue(QStringLiteral("switchBackgroundColor")); }
    QString switchBackgroundColorChecked() const
    {
        return colorValue(QStringLiteral("switchBackgroundColorChecked"));
    }
    QString switchIndicatorColor() const { return colorValue(QStringLiteral("switchIndicatorColor")); }
    QString switchIndicatorColorChecked() const
    {
        return colorValue(QStringLiteral("switchIndicatorColorChecked"));
    }
    // The tab values are four independent keys; selected and non-selected are separate entries,
    // not one derived from the other.
    QString tabBackgroundColor() const { return colorValue(QStringLiteral("tabBackgroundColor")); }
    QString tabFontColor() const { return colorValue(QStringLiteral("tabFontColor")); }
    QString tabNonSelectedColor() const { return colorValue(QStringLiteral("tabNonSelectedColor")); }
    QString tabSelectedColor() const { return colorValue(QStringLiteral("tabSelectedColor")); }
    // The connection button's disconnected and connected states each read two numbered colours, 1
    // and 2. Together with the Color3 getter below, that makes five separate keys.
    QString vpnConnectionButtonDisconnectedStateColor1() const
    {
        return colorValue(QStringLiteral("vpnConnectionButtonDisconnectedStateColor1"));
    }
    QString vpnConnectionButtonDisconnectedStateColor2() const
    {
        return colorValue(QStringLiteral("vpnConnectionButtonDisconnectedStateColor2"));
    }
    QString vpnConnectionButtonConnectedStateColor1() const
    {
        return colorValue(QStringLiteral("vpnConnectionButtonConnectedStateColor1"));
    }
    QString vpnConnectionButtonConnectedStateColor2() const
    {
        return colorValue(QStringLiteral("vpnConnectionButtonConnectedStateColor2"));
    }
    QString vpnConnectionButtonColor3() const
    {
        return colorValue(QStringLiteral("vpnConnectionButtonColor3"));
    }
    // This is the only boolean read from the data; boolValue returns it as the bool the property
    // declares.
    bool vpnConnectionButtonSwitchOnOffVisible() const
    {
        return boolValue(QStringLiteral("vpnConnectionButtonSwitchOnOffVisible"));
    }
    // Both image properties go through imageValue rather than colorValue, although they too are
    // returned as QString.
    QString generalBackgroundImage() const { return imageValue(QStringLiteral("generalBackgroundImage")); }
    QString generalLogoFileName() const { return imageValue(QStringLiteral("generalLogoFileName")); }

signals:
    // Notifies the darkMode property; it is the only signal here that belongs to a writable
    // property.
    void darkModeChanged();
    // There is one Changed signal per non-constant property, each named as its NOTIFY clause names
    // it; the three CONSTANT properties have none. A switch of variant changes what these getters
    // return, and QML bindings see that change only through these signals.
    void appBackgroundColorChanged();
    void generalBackgroundColorChanged();
    void menuColorChanged();
    void accentColorChanged();
    void backgroundAccentColorChanged();
    void selectionColorChanged();
    void borderColorChanged();
    void gray01ColorChanged();
    void gray02ColorChanged();
    void gray03ColorChanged();
    void primaryBlackColorChanged();
    void greyLabelColorChanged();
    void vpnConnectionIpLabelTitleColorChanged();
    void vpnConnectionIpLabelTitleFontSizeChanged();
    void vpnConnectionIpLabelValueFontSizeChanged();
    void vpnConnectionDuLabelTitleFontSizeChanged();
    void vpnConnectionDuLabelValueFontSizeChanged();
    void navigationButtonBackgroundColorChanged();
    void searchTextFieldBackgroundColorChanged();
    void radioButtonBackgroundColorChanged();
    void radioButtonBorderColorChanged();
    void radioButtonSelectedColorChanged();
    void menuItemSwitchBackgroundColorChanged();
    void menuItemSwitchBackgroundColorCheckedChanged();
    void menuItemSwitchIndicatorColorChanged();
    void menuItemSwitchIndicatorColorCheckedChanged();
    void switchBackgroundColorChanged();
    void switchBackgroundColorCheckedChanged();
    void switchIndicatorColorChanged();
    void switchIndicatorColorCheckedChanged();
    void tabBackgroundColorChanged();
    void tabFontColorChanged();
    void tabNonSelectedColorChanged();
    void tabSelectedColorChanged();
    void vpnConnectionButtonDisconnectedStateColor1Changed();
    void vpnConnectionButtonDisconnectedStateColor2Changed();
    void vpnConnectionButtonConnectedStateColor1Changed();
    void vpnConnectionButtonConnectedStateColor2Changed();
    void vpnConnectionButtonColor3Changed();
    void vpnConnectionButtonSwitchOnOffVisibleChanged();
    void generalBackgroundImageChanged();
    void generalLogoFileNameChanged();

protected:
    // The base class can query this protected override to pick the light or dark variant; it
    // reports the same m_darkMode that darkMode returns.
    bool darkVariant() const override { return m_darkMode; }

private:
    // Rewrites every two-colour setting as change(light, dark) gives it.
    void rewriteDualColors(const std::function<QString(const QString& light, const QString& dark)>& change);
    // A const test on a source string that changes no state, so the const icon lookups can call
    // it.
    bool isImageShipped(const QString& source) const;

    // False by default, so the light variant is in force from construction until setDarkMode turns
    // it on.
    bool m_darkMode = false;
};
