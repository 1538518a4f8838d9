#include "CountryFlag.h"

#include <QDebug>
#include <QFile>

// Q_INIT_RESOURCE must be used outside any namespace. The flags live in a
// static library, so they are registered explicitly before first use.
static void initializeFlagResources()
{
    Q_INIT_RESOURCE(flags);
}

QString countryFlagSource(const QString& countryCode)
{
    static const bool initialized = (initializeFlagResources(), true);
    Q_UNUSED(initialized)

    const QString unknown = QStringLiteral("qrc:/resources/icons/flags/unknown.png");
    if (countryCode.isEmpty() || countryCode == QLatin1String("*1") || countryCode == QLatin1String("*2"))
        return unknown;
    const QString resource = QStringLiteral(":/resources/icons/flags/%1.png").arg(countryCode.toLower());
    if (QFile::exists(resource))
        return QStringLiteral("qrc") + resource;
    qWarning().noquote()
        << QStringLiteral("UiUtils: Resource for country code '%1' does not exist").arg(countryCode);
    return unknown;
}
