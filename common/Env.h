#pragma once

#include "Brand.h"

#include <QObject>
#include <QString>

// The build's brand switches and user-interface constants, for QML ("env") and
// for the rest of the program. One instance per process.
class Env : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool canUseFavoriteButtonStyle READ canUseFavoriteButtonStyle CONSTANT)
    Q_PROPERTY(bool classicView READ classicView CONSTANT)
    Q_PROPERTY(bool hasDnsProxy READ hasDnsProxy CONSTANT)
    Q_PROPERTY(bool themeEditorMode READ themeEditorMode CONSTANT)
    Q_PROPERTY(bool vpnConnectionInfoVisible READ vpnConnectionInfoVisible CONSTANT)
    Q_PROPERTY(float welcomeTransformationValue READ welcomeTransformationValue CONSTANT)
    Q_PROPERTY(int maxFeedbackMessageLength READ maxFeedbackMessageLength CONSTANT)
    Q_PROPERTY(int maxUserNameOrEmailLength READ maxUserNameOrEmailLength CONSTANT)

public:
    // classicView: the page set chosen at start-up.
    explicit Env(bool classicView = !Brand::modernBuild, QObject* parent = nullptr);

    bool canUseFavoriteButtonStyle() const;
    bool classicView() const { return m_classicView; }
    // Off in the brand table; deployment.ini may switch it on (see Brand).
    bool hasDnsProxy() const;
    bool themeEditorMode() const;
    bool vpnConnectionInfoVisible() const { return false; }
    float welcomeTransformationValue() const;
    int maxFeedbackMessageLength() const { return 10000; }
    int maxUserNameOrEmailLength() const { return 64; }

    Q_INVOKABLE QString signUpItemLink() const;
    Q_INVOKABLE bool signUpItemVisible() const;
    Q_INVOKABLE QString wesiteLink(bool includeScheme) const;
    Q_INVOKABLE QString wesiteLink() const { return wesiteLink(true); }
    Q_INVOKABLE bool forgotPasswordItemVisible() const { return false; }
    // Whether the scale the user chose is below 100 % or not.
    Q_INVOKABLE bool scaleDown() const;
    Q_INVOKABLE bool scaleUp() const;
    Q_INVOKABLE QString wireGuardProtocolName() const;
    Q_INVOKABLE bool settingsUserName() const;
    // The main window height, also the reference height of the scale selection.
    Q_INVOKABLE int windowHeight() const { return 650; }

    // A website address as shown without scheme: "https://example.com/" gives
    // "example.com".
    static QString websiteLinkText(const QString& address, bool includeScheme);

signals:
    void languageChanged();

private:
    const bool m_classicView;
};
