/*
 * Supplies the classic pages' look as read-only properties, each a thin getter that asks the Theme
 * base for a stored value under a key spelled exactly like the property. Colours come back as
 * strings through colorValue, the three opacities as qreal through floatValue, the combo-box flag
 * through boolValue, and the background image and logo through imageValue. Every property names
 * its own change signal as NOTIFY, so page bindings re-read a getter whenever that signal is
 * emitted. The dark style is the one writable property; it uses the base's darkStyle and
 * setDarkStyle, and darkStyleKey, overridden here, returns that property's own name.
 */
#pragma once

#include "Theme.h"

// The theme of the classic pages ("uiStyle"): one colour per setting, a dark
// style switch and white or black icons to match it.
class ClassicTheme : public Theme
{
    Q_OBJECT
    Q_PROPERTY(
        QString generalBackgroundColor READ generalBackgroundColor NOTIFY generalBackgroundColorChanged)
    Q_PROPERTY(QString generalHeaderBackgroundColor READ generalHeaderBackgroundColor NOTIFY
                   generalHeaderBackgroundColorChanged)
    Q_PROPERTY(
        QString generalHeaderActiveColor READ generalHeaderActiveColor NOTIFY generalHeaderActiveColorChanged)
    Q_PROPERTY(QString generalSectionColor READ generalSectionColor NOTIFY generalSectionColorChanged)
    Q_PROPERTY(QString generalTextFieldBorderColor READ generalTextFieldBorderColor NOTIFY
                   generalTextFieldBorderColorChanged)
    Q_PROPERTY(QString settingsPageHeaderBackgroundColor READ settingsPageHeaderBackgroundColor NOTIFY
                   settingsPageHeaderBackgroundColorChanged)
    Q_PROPERTY(QString generalButtonBackgroundColor READ generalButtonBackgroundColor NOTIFY
                   generalButtonBackgroundColorChanged)
    Q_PROPERTY(QString generalButtonBackgroundColorPressed READ generalButtonBackgroundColorPressed NOTIFY
                   generalButtonBackgroundColorPressedChanged)
    Q_PROPERTY(
        QString generalButtonTextColor READ generalButtonTextColor NOTIFY generalButtonTextColorChanged)
    Q_PROPERTY(QString generalButtonTextColorPressed READ generalButtonTextColorPressed NOTIFY
                   generalButtonTextColorPressedChanged)
    Q_PROPERTY(
        QString generalBrightLabelColor READ generalBrightLabelColor NOTIFY generalBrightLabelColorChanged)
    Q_PROPERTY(
        QString generalDefaultLabelColor READ generalDefaultLabelColor NOTIFY generalDefaultLabelColorChanged)
    Q_PROPERTY(QString generalGreyLabelColor READ generalGreyLabelColor NOTIFY generalGreyLabelColorChanged)
    Q_PROPERTY(QString settingsPageDefaultLabelColor1 READ settingsPageDefaultLabelColor1 NOTIFY
                   settingsPageDefaultLabelColor1Changed)
    Q_PROPERTY(QString settingsPageDefaultLabelColor2 READ settingsPageDefaultLabelColor2 NOTIFY
                   settingsPageDefaultLabelColor2Changed)
    Q_PROPERTY(qreal generalLabelOpacity READ generalLabelOpacity NOTIFY generalLabelOpacityChanged)
    Q_PROPERTY(
        qreal generalGreyLabelOpacity READ generalGreyLabelOpacity NOTIFY generalGreyLabelOpacityChanged)
    Q_PROPERTY(qreal generalSmallGreyLabelOpacity READ generalSmallGreyLabelOpacity NOTIFY
                   generalSmallGreyLabelOpacityChanged)
    Q_PROPERTY(bool generalComboBoxUsesListViewTheme READ generalComboBoxUsesListViewTheme NOTIFY
                   generalComboBoxUsesListViewThemeChanged)
    Q_PROPERTY(QString generalListViewItemActiveColor READ generalListViewItemActiveColor NOTIFY
                   generalListViewItemActiveColorChanged)
    Q_PROPERTY(QString generalListViewItemBackgroundColor READ generalListViewItemBackgroundColor NOTIFY
                   generalListViewItemBackgroundColorChanged)
    Q_PROPERTY(QString generalListViewSeparatorColor READ generalListViewSeparatorColor NOTIFY
                   generalListViewSeparatorColorChanged)
    Q_PROPERTY(QString generalRadioButtonBackgroundColor READ generalRadioButtonBackgroundColor NOTIFY
                   generalRadioButtonBackgroundColorChanged)
    Q_PROPERTY(QString generalRadioButtonBorderColor READ generalRadioButtonBorderColor NOTIFY
                   generalRadioButtonBorderColorChanged)
    Q_PROPERTY(QString generalRadioButtonSelectedColor READ generalRadioButtonSelectedColor NOTIFY
                   generalRadioButtonSelectedColorChanged)
    Q_PROPERTY(QString generalSwitchBackgroundColor READ generalSwitchBackgroundColor NOTIFY
                   generalSwitchBackgroundColorChanged)
    Q_PROPERTY(QString generalSwitchBackgroundColorChecked READ generalSwitchBackgroundColorChecked NOTIFY
                   generalSwitchBackgroundColorCheckedChanged)
    Q_PROPERTY(QString generalSwitchIndicatorColor READ generalSwitchIndicatorColor NOTIFY
                   generalSwitchIndicatorColorChanged)
    Q_PROPERTY(QString generalSwitchIndicatorColorChecked READ generalSwitchIndicatorColorChecked NOTIFY
                   generalSwitchIndicatorColorCheckedChanged)
    Q_PROPERTY(QString generalTabBackgroundColor READ generalTabBackgroundColor NOTIFY
                   generalTabBackgroundColorChanged)
    Q_PROPERTY(QString generalTabFontColor READ generalTabFontColor NOTIFY generalTabFontColorChanged)
    Q_PROPERTY(QString generalTabNonSelectedColor READ generalTabNonSelectedColor NOTIFY
                   generalTabNonSelectedColorChanged)
    Q_PROPERTY(
        QString generalTabSelectedColor READ generalTabSelectedColor NOTIFY generalTabSelectedColorChanged)
    Q_PROPERTY(
        QString connectionPageSettingsButtonBackgroundColor READ connectionPageSettingsButtonBackgroundColor
            NOTIFY connectionPageSettingsButtonBackgroundColorChanged)
    Q_PROPERTY(QString connectionPageSettingsButtonBackgroundColorPressed READ
                   connectionPageSettingsButtonBackgroundColorPressed NOTIFY
                       connectionPageSettingsButtonBackgroundColorPressedChanged)
    Q_PROPERTY(QString connectionPageSettingsButtonIconColor READ connectionPageSettingsButtonIconColor NOTIFY
                   connectionPageSettingsButtonIconColorChanged)
    Q_PROPERTY(QString connectionPageSettingsButtonTextColor READ connectionPageSettingsButtonTextColor NOTIFY
                   connectionPageSettingsButtonTextColorChanged)
    Q_PROPERTY(
        QString connectionPageSettingsButtonTextColorPressed READ connectionPageSettingsButtonTextColorPressed
            NOTIFY connectionPageSettingsButtonTextColorPressedChanged)
    Q_PROPERTY(QString connectionPageCirclesColor READ connectionPageCirclesColor NOTIFY
                   connectionPageCirclesColorChanged)
    Q_PROPERTY(QString connectionPageVpnConnectedButtonGradientColor1 READ
                   connectionPageVpnConnectedButtonGradientColor1 NOTIFY
                       connectionPageVpnConnectedButtonGradientColor1Changed)
    Q_PROPERTY(QString connectionPageVpnConnectedButtonGradientColor2 READ
                   connectionPageVpnConnectedButtonGradientColor2 NOTIFY
                       connectionPageVpnConnectedButtonGradientColor2Changed)
    Q_PROPERTY(QString connectionPageVpnConnectedButtonGradientColor3 READ
                   connectionPageVpnConnectedButtonGradientColor3 NOTIFY
                       connectionPageVpnConnectedButtonGradientColor3Changed)
    Q_PROPERTY(QString connectionPageVpnDisconnectedButtonGradientColor1 READ
                   connectionPageVpnDisconnectedButtonGradientColor1 NOTIFY
                       connectionPageVpnDisconnectedButtonGradientColor1Changed)
    Q_PROPERTY(QString connectionPageVpnDisconnectedButtonGradientColor2 READ
                   connectionPageVpnDisconnectedButtonGradientColor2 NOTIFY
                       connectionPageVpnDisconnectedButtonGradientColor2Changed)
    Q_PROPERTY(QString connectionPageVpnDisconnectedButtonGradientColor3 READ
                   connectionPageVpnDisconnectedButtonGradientColor3 NOTIFY
                       connectionPageVpnDisconnectedButtonGradientColor3Changed)
    Q_PROPERTY(QString connectionPageVpnSwitchBackgroundColor READ connectionPageVpnSwitchBackgroundColor
                   NOTIFY connectionPageVpnSwitchBackgroundColorChanged)
    Q_PROPERTY(QString connectionPageVpnSwitchLabelColor READ connectionPageVpnSwitchLabelColor NOTIFY
                   connectionPageVpnSwitchLabelColorChanged)
    Q_PROPERTY(QString connectionPageVpnDurationBackgroundColor READ connectionPageVpnDurationBackgroundColor
                   NOTIFY connectionPageVpnDurationBackgroundColorChanged)
    Q_PROPERTY(QString connectionPageVpnDurationLabelColor READ connectionPageVpnDurationLabelColor NOTIFY
                   connectionPageVpnDurationLabelColorChanged)
    Q_PROPERTY(QString connectionPageVpnTimerLabelColor READ connectionPageVpnTimerLabelColor NOTIFY
                   connectionPageVpnTimerLabelColorChanged)
    Q_PROPERTY(
        QString generalBackgroundImage READ generalBackgroundImage NOTIFY generalBackgroundImageChanged)
    Q_PROPERTY(QString generalLogoFileName READ generalLogoFileName NOTIFY generalLogoFileNameChanged)
    Q_PROPERTY(bool appPropertyDarkStyle READ darkStyle WRITE setDarkStyle NOTIFY darkStyleChanged)

public:
    // The fallback that generalLogoFileName passes as the second argument to imageValue;
    // generalBackgroundImage passes none, so only the logo has a default of its own.
    static const QString defaultLogo;

    // The constructor is only declared here; parent follows the usual QObject ownership, so a
    // parented theme is deleted with its parent.
    explicit ClassicTheme(QObject* parent = nullptr);

    // A constant 1 for this theme, not read from any stored value, so every caller of the override
    // gets the same number whatever the settings hold.
    int themeVersion() const override { return 1; }
    using Theme::iconSource;
    // The using-declaration just above brings Theme's other iconSource overloads into this class;
    // without it, declaring this override would hide them from callers that hold a ClassicTheme.
    QString iconSource(const QString& iconName, bool useStyle) const override;

    // Each colour getter follows this pattern: the literal key matches the Q_PROPERTY name
    // character for character. Nothing in this class enforces that match, so renaming a property
    // means changing its key string, its getter and its Changed signal together.
    QString generalBackgroundColor() const { return colorValue(QStringLiteral("generalBackgroundColor")); }
    QString generalHeaderBackgroundColor() const
    {
        return colorValue(QStringLiteral("generalHeaderBackgroundColor"));
    }
    QString generalHeaderActiveColor() const
    {
        return colorValue(QStringLiteral("generalHeaderActiveColor"));
    }
    QString generalSectionColor() const { return colorValue(QStringLiteral("generalSectionColor")); }
    QString generalTextFieldBorderColor() const
    {
        return colorValue(QStringLiteral("generalTextFieldBorderColor"));
    }
    // Keys starting with settingsPage or connectionPage are looked up the same way as the general
    // ones; the prefix only becomes part of the key string and gets no special handling here.
    QString settingsPageHeaderBackgroundColor() const
    {
        return colorValue(QStringLiteral("settingsPageHeaderBackgroundColor"));
    }
    QString generalButtonBackgroundColor() const
    {
        return colorValue(QStringLiteral("generalButtonBackgroundColor"));
    }
    QString generalButtonBackgroundColorPressed() const
    {
        return colorValue(QStringLiteral("generalButtonBackgroundColorPressed"));
    }
    QString generalButtonTextColor() const { return colorValue(QStringLiteral("generalButtonTextColor")); }
    QString generalButtonTextColorPressed() const
    {
        return colorValue(QStringLiteral("generalButtonTextColorPressed"));
    }
    QString generalBrightLabelColor() const { return colorValue(QStringLiteral("generalBrightLabelColor")); }
    QString generalDefaultLabelColor() const
    {
        return colorValue(QStringLiteral("generalDefaultLabelColor"));
    }
    QString generalGreyLabelColor() const { return colorValue(QStringLiteral("generalGreyLabelColor")); }
    // The numbered pair, 1 and 2, are two independent keys; neither getter derives its value from
    // the other.
    QString settingsPageDefaultLabelColor1() const
    {
        return colorValue(QStringLiteral("settingsPageDefaultLabelColor1"));
    }
    QString settingsPageDefaultLabelColor2() const
    {
        return colorValue(QStringLiteral("settingsPageDefaultLabelColor2"));
    }
    // The opacities go through floatValue and are exposed as qreal, not as strings like the
    // colours, so pages receive a number they can bind to an opacity directly.
    qreal generalLabelOpacity() const { return floatValue(QStringLiteral("generalLabelOpacity")); }
    qreal generalGreyLabelOpacity() const { return floatValue(QStringLiteral("generalGreyLabelOpacity")); }
    qreal generalSmallGreyLabelOpacity() const
    {
        return floatValue(QStringLiteral("generalSmallGreyLabelOpacity"));
    }
    // The only boolean in the set besides the dark style; it is read through boolValue and, unlike
    // appPropertyDarkStyle, has no setter.
    bool generalComboBoxUsesListViewTheme() const
    {
        return boolValue(QStringLiteral("generalComboBoxUsesListViewTheme"));
    }
    QString generalListViewItemActiveColor() const
    {
        return colorValue(QStringLiteral("generalListViewItemActiveColor"));
    }
    QString generalListViewItemBackgroundColor() const
    {
        return colorValue(QStringLiteral("generalListViewItemBackgroundColor"));
    }
    QString generalListViewSeparatorColor() const
    {
        return colorValue(QStringLiteral("generalListViewSeparatorColor"));
    }
    QString generalRadioButtonBackgroundColor() const
    {
        return colorValue(QStringLiteral("generalRadioButtonBackgroundColor"));
    }
    QString generalRadioButtonBorderColor() const
    {
        return colorValue(QStringLiteral("generalRadioButtonBorderColor"));
    }
    QString generalRadioButtonSelectedColor() const
    {
        return colorValue(QStringLiteral("generalRadioButtonSelectedColor"));
    }
    QString generalSwitchBackgroundColor() const
    {
        return colorValue(QStringLiteral("generalSwitchBackgroundColor"));
    }
    QString generalSwitchBackgroundColorChecked() const
    {
        return colorValue(QStringLiteral("generalSwitchBackgroundColorChecked"));
    }
    QString generalSwitchIndicatorColor() const
    {
        return colorValue(QStringLiteral("generalSwitchIndicatorColor"));
    }
    QString generalSwitchIndicatorColorChecked() const
    {
        return colorValue(QStringLiteral("generalSwitchIndicatorColorChecked"));
    }
    QString generalTabBackgroundColor() const
    {
        return colorValue(QStringLiteral("generalTabBackgroundColor"));
    }
    QString generalTabFontColor() const { return colorValue(QStringLiteral("generalTabFontColor")); }
    QString generalTabNonSelectedColor() const
    {
        return colorValue(QStringLiteral("generalTabNonSelectedColor"));
    }
    QString generalTabSelectedColor() const { return colorValue(QStringLiteral("generalTabSelectedColor")); }
    // Five keys cover the settings button on the connection page: two backgrounds, normal and
    // pressed, plus icon colour and two text colours, normal and pressed, each fetched on its own.
    QString connectionPageSettingsButtonBackgroundColor() const
    {
        return colorValue(QStringLiteral("connectionPageSettingsButtonBackgroundColor"));
    }
    QString connectionPageSettingsButtonBackgroundColorPressed() const
    {
        return colorValue(QStringLiteral("connectionPageSettingsButtonBackgroundColorPressed"));
    }
    QString connectionPageSettingsButtonIconColor() const
    {
        return colorValue(QStringLiteral("connectionPageSettingsButtonIconColor"));
    }
    QString connectionPageSettingsButtonTextColor() const
    {
        return colorValue(QStringLiteral("connectionPageSettingsButtonTextColor"));
    }
    QString connectionPageSettingsButtonTextColorPressed() const
    {
        return colorValue(QStringLiteral("connectionPageSettingsButtonTextColorPressed"));
    }
    QString connectionPageCirclesColor() const
    {
        return colorValue(QStringLiteral("connectionPageCirclesColor"));
    }
    // The connected and disconnected gradients are each three separate keys numbered 1 to 3, so a
    // gradient needs all three values stored to be fully defined.
    QString connectionPageVpnConnectedButtonGradientColor1() const
    {
        return colorValue(QStringLiteral("connectionPageVpnConnectedButtonGradientColor1"));
    }
    QString connectionPageVpnConnectedButtonGradientColor2() const
    {
        return colorValue(QStringLiteral("connectionPageVpnConnectedButtonGradientColor2"));
    }
    QString connectionPageVpnConnectedButtonGradientColor3() const
    {
        return colorValue(QStringLiteral("connectionPageVpnConnectedButtonGradientColor3"));
    }
    QString connectionPageVpnDisconnectedButtonGradientColor1() const
    {
        return colorValue(QStringLiteral("connectionPageVpnDisconnectedButtonGradientColor1"));
    }
    QString connectionPageVpnDisconnectedButtonGradientColor2() const
    {
        return colorValue(QStringLiteral("connectionPageVpnDisconnectedButtonGradientColor2"));
    }
    QString connectionPageVpnDisconnectedButtonGradientColor3() const
    {
        return colorValue(QStringLiteral("connectionPageVpnDisconnectedButtonGradientColor3"));
    }
    QString connectionPageVpnSwitchBackgroundColor() const
    {
        return colorValue(QStringLiteral("connectionPageVpnSwitchBackgroundColor"));
    }
    QString connectionPageVpnSwitchLabelColor() const
    {
        return colorValue(QStringLiteral("connectionPageVpnSwitchLabelColor"));
    }
    QString connectionPageVpnDurationBackgroundColor() const
    {
        return colorValue(QStringLiteral("connectionPageVpnDurationBackgroundColor"));
    }
    QString connectionPageVpnDurationLabelColor() const
    {
        return colorValue(QStringLiteral("connectionPageVpnDurationLabelColor"));
    }
    QString connectionPageVpnTimerLabelColor() const
    {
        return colorValue(QStringLiteral("connectionPageVpnTimerLabelColor"));
    }
    // No fallback is passed here, so whatever imageValue returns for a missing key is what the
    // page gets, whereas generalLogoFileName below passes defaultLogo.
    QString generalBackgroundImage() const { return imageValue(QStringLiteral("generalBackgroundImage")); }
    QString generalLogoFileName() const
    {
        return imageValue(QStringLiteral("generalLogoFileName"), defaultLogo);
    }

signals:
    // One change signal per property, named after it with Changed appended. Q_PROPERTY's NOTIFY
    // refers to each one by name, so renaming a signal without changing its declaration above
    // makes moc reject the class.
    void generalBackgroundColorChanged();
    void generalHeaderBackgroundColorChanged();
    void generalHeaderActiveColorChanged();
    void generalSectionColorChanged();
    void generalTextFieldBorderColorChanged();
    void settingsPageHeaderBackgroundColorChanged();
    void generalButtonBackgroundColorChanged();
    void generalButtonBackgroundColorPressedChanged();
    void generalButtonTextColorChanged();
    void generalButtonTextColorPressedChanged();
    void generalBrightLabelColorChanged();
    void generalDefaultLabelColorChanged();
    void generalGreyLabelColorChanged();
    void settingsPageDefaultLabelColor1Changed();
    void settingsPageDefaultLabelColor2Changed();
    // The opacity and flag properties get their own signals like the colours, so a binding to one
    // of them is re-evaluated only when its matching signal is emitted.
    void generalLabelOpacityChanged();
    void generalGreyLabelOpacityChanged();
    void generalSmallGreyLabelOpacityChanged();
    void generalComboBoxUsesListViewThemeChanged();
    void generalListViewItemActiveColorChanged();
    void generalListViewItemBackgroundColorChanged();
    void generalListViewSeparatorColorChanged();
    void generalRadioButtonBackgroundColorChanged();
    void generalRadioButtonBorderColorChanged();
    void generalRadioButtonSelectedColorChanged();
    void generalSwitchBackgroundColorChanged();
    void generalSwitchBackgroundColorCheckedChanged();
    void generalSwitchIndicatorColorChanged();
    void generalSwitchIndicatorColorCheckedChanged();
    void generalTabBackgroundColorChanged();
    void generalTabFontColorChanged();
    void generalTabNonSelectedColorChanged();
    void generalTabSelectedColorChanged();
    void connectionPageSettingsButtonBackgroundColorChanged();
    void connectionPageSettingsButtonBackgroundColorPressedChanged();
    void connectionPageSettingsButtonIconColorChanged();
    void connectionPageSettingsButtonTextColorChanged();
    void connectionPageSettingsButtonTextColorPressedChanged();
    void connectionPageCirclesColorChanged();
    void connectionPageVpnConnectedButtonGradientColor1Changed();
    void connectionPageVpnConnectedButtonGradientColor2Changed();
    void connectionPageVpnConnectedButtonGradientColor3Changed();
    void connectionPageVpnDisconnectedButtonGradientColor1Changed();
    void connectionPageVpnDisconnectedButtonGradientColor2Changed();
    void connectionPageVpnDisconnectedButtonGradientColor3Changed();
    void connectionPageVpnSwitchBackgroundColorChanged();
    void connectionPageVpnSwitchLabelColorChanged();
    void connectionPageVpnDurationBackgroundColorChanged();
    void connectionPageVpnDurationLabelColorChanged();
    void connectionPageVpnTimerLabelColorChanged();
    // The image properties close the list; appPropertyDarkStyle is not declared here because its
    // darkStyleChanged signal is inherited from Theme.
    void generalBackgroundImageChanged();
    void generalLogoFileNameChanged();

protected:
    // Returns the same name as the appPropertyDarkStyle property declared above, whose reader and
    // writer come from Theme. It is protected, so only Theme and its subclasses can call it;
    // changing the string without renaming the property separates the two names.
    QString darkStyleKey() const override { return QStringLiteral("appPropertyDarkStyle"); }
};
