/*
 * Reports application and system details for the user interface. The version comes from
 * components.xml in the application folder. versionFromComponents walks every Package element,
 * rootPackageVersion reads the Name and Version children of one, and appVersion caches the root
 * package's version.
 */
#include "SysInfo.h"

#include "Brand.h"
#include "host/Cpu.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QLocale>
#include <QMutex>
#include <QXmlStreamReader>

namespace {

// Reads one <Package> element; returns its Version when its Name is the root package.
QString rootPackageVersion(QXmlStreamReader& reader)
{
    QString name;
    QString version;
    // Loops over the Package's child elements and stops at its end tag, so the outer reader
    // continues after this Package.
    while (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String("Name"))
            name = reader.readElementText();
        else if (reader.name() == QLatin1String("Version"))
            version = reader.readElementText();
        else
            reader.skipCurrentElement();
    }
    return name == Brand::rootPackageId() ? version : QString();
}

} // namespace

SysInfo::SysInfo(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("SysInfo"));
}

QString SysInfo::appName() const
{
    return Brand::productName();
}

QString SysInfo::appVersion() const
{
    // The component list changes only with an update, which restarts the client.
    static QMutex mutex;
    static QString cachedVersion;
    QMutexLocker locker(&mutex);
    // An empty result is not cached, so a missing file or a missing root package means the file is
    // read again on the next call.
    if (cachedVersion.isEmpty())
        cachedVersion = versionFromComponents(QCoreApplication::applicationDirPath());
    return cachedVersion;
}

QString SysInfo::osName() const
{
    return QStringLiteral("Windows");
}

QString SysInfo::processorInfo() const
{
    return host::processorBrandString();
}

QString SysInfo::userLanguage() const
{
    // QLocale::bcp47Name() drops the territory of a default one ("en" for en_US).
    return QLocale().name().replace(QLatin1Char('_'), QLatin1Char('-'));
}

bool SysInfo::desktopSessionUbuntu() const
{
    return qgetenv("DESKTOP_SESSION") == "ubuntu";
}

QString SysInfo::versionFromComponents(const QString& folder)
{
    QFile file(folder + QStringLiteral("/components.xml"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();

    QXmlStreamReader reader(&file);
    QString version;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("Package")) {
            const QString packageVersion = rootPackageVersion(reader);
            // When several Package elements name the root package, the last one's version wins.
            if (!packageVersion.isEmpty())
                version = packageVersion;
        }
    }
    // A parse error discards any version found before it.
    if (reader.hasError()) {
        qInfo().noquote() << QStringLiteral("SysInfo: Cannot parse XML: ") + reader.errorString();
        return QString();
    }
    return version;
}
