/*
 * Wraps a copy of a WireGuardAccount for QML; the default constructor wraps an empty one, and id
 * zero means none.
 */
#include "Account.h"

Account::Account(QObject* parent) : Account(WireGuardAccount(), parent) {}

Account::Account(const WireGuardAccount& account, QObject* parent) : QObject(parent), m_account(account)
{
    setObjectName(QStringLiteral("Account"));
}

QString Account::identifier() const
{
    return m_account.id == 0 ? QString() : QString::number(m_account.id);
}
