#pragma once

#include "WireGuardAccount.h"

#include <QObject>
#include <QString>

// The logged-in user's account as the pages show it, filled by the application
// from the backend's WireGuard account. Owned by the program, not by QML.
class Account : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString userName READ userName CONSTANT)
    Q_PROPERTY(QString status READ status CONSTANT)
    Q_PROPERTY(QString created READ created CONSTANT)
    Q_PROPERTY(QString updated READ updated CONSTANT)
    Q_PROPERTY(QString identifier READ identifier CONSTANT)
    Q_PROPERTY(QString email READ email CONSTANT)
    Q_PROPERTY(QString phone READ phone CONSTANT)
    Q_PROPERTY(QString planExpirationDateString READ planExpirationDateString CONSTANT)

public:
    explicit Account(QObject* parent = nullptr);
    explicit Account(const WireGuardAccount& account, QObject* parent = nullptr);

    Q_INVOKABLE QString userName() const { return m_account.username; }
    Q_INVOKABLE QString status() const { return m_account.status; }
    Q_INVOKABLE QString created() const { return m_account.created; }
    Q_INVOKABLE QString updated() const { return m_account.updated; }
    // The account id in decimal; empty for no account.
    Q_INVOKABLE QString identifier() const;
    Q_INVOKABLE QString email() const { return {}; }
    Q_INVOKABLE QString phone() const { return {}; }
    Q_INVOKABLE QString planExpirationDateString() const { return {}; }

    bool isValid() const { return m_account.isUsable(); }

private:
    const WireGuardAccount m_account;
};
