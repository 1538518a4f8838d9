/*
 * Exposes one process-wide helper object to the pages, for opening links and the log folder and
 * for flag image paths.
 */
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

UiUtils* UiUtils::instance()
{
    // Created on the first call and never deleted; having no parent, it lives until the process
    // ends.
    static UiUtils* const utils = new UiUtils;
    return utils;
}

bool UiUtils::openUrl(const QString& link) const
{
    return QDesktopServices::openUrl(QUrl(link));
}

void UiUtils::openLogFolder() const
{
    const QString folder = Logger::instance()->logFolder();
    // "file:///" and the path, with the path's own leading slash where it has one.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        qWarning().noquote() << QStringLiteral("UiUtils: Can't open openUrl ") + folder;
}

QString UiUtils::countryFlagSource(const QString& countryCode) const
{
    // The global-scope prefix calls the free function of the same name instead of this member.
    return ::countryFlagSource(countryCode);
}
