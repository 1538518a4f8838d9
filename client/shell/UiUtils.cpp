#include "UiUtils.h"

#include "CountryFlag.h"
#include "Logger.h"

#include <QDebug>
#include <QDesktopServices>
#include <QUrl>

UiUtils::UiUtils(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("UiUtils"));
}

bool UiUtils::openUrl(const QString& link) const
{
    return QDesktopServices::openUrl(QUrl(link));
}

void UiUtils::openLogFolder() const
{
    const QString path = Logger::instance()->logFolder();
    if (!openUrl(QStringLiteral("file:///") + path))
        qWarning().noquote() << objectName() + QStringLiteral(": Can't open openUrl ") + path;
}

QString UiUtils::countryFlagSource(const QString& countryCode) const
{
    return ::countryFlagSource(countryCode);
}
