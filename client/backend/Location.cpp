/*
 * Wraps one ServerData record as a QObject whose getters feed QML; an empty country code gives
 * "Not set" and no flag. Only the favourite flag notifies: setFavorite emits, logs the record and
 * stores the change in the settings by name, while the other setters change the data silently.
 */
#include "Location.h"

#include "CountryFlag.h"
#include "CountryNames.h"
#include "GeneralSettings.h"

Location::Location(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("Location"));
}

Location::Location(const ServerData& data, QObject* parent) : Location(parent)
{
    m_data = data;
}

QString Location::countryName() const
{
    if (m_data.countryCode.isEmpty())
        return tr("Not set");
    return countryNameForCode(m_data.countryCode);
}

QString Location::countryAndCity() const
{
    return QStringLiteral("%1, %2").arg(countryName(), m_data.city);
}

QString Location::countryFlagSource() const
{
    if (m_data.countryCode.isEmpty())
        return QString();
    return ::countryFlagSource(m_data.countryCode);
}

void Location::setFavorite(bool favorite)
{
    if (m_data.favorite == favorite)
        return;
    m_data.favorite = favorite;
    emit favoriteChanged(favorite);
    m_data.log();
    GeneralSettings::instance()->setFavorite(m_data.name, favorite);
}

void Location::setIpAndCountryCode(const QString& ip, const QString& countryCode)
{
    m_data.ip = ip;
    m_data.countryCode = countryCode;
}
