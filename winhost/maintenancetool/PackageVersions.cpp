/*
 * Parses both installer-framework lists with one routine that differs only in the root, package
 * and title element names. Each read starts from an empty map and adds one Package per package
 * element that has a <Name>. The map is keyed by that name, so a later package with the same name
 * replaces an earlier one.
 */
#include "PackageVersions.h"

#include <QXmlStreamReader>

bool PackageVersions::readInstalled(const QByteArray& componentsXml, QString* error)
{
    return read(componentsXml, QStringLiteral("Packages"), QStringLiteral("Package"), QStringLiteral("Title"),
                error);
}

bool PackageVersions::readRepository(const QByteArray& updatesXml, QString* error)
{
    return read(updatesXml, QStringLiteral("Updates"), QStringLiteral("PackageUpdate"),
                QStringLiteral("DisplayName"), error);
}

bool PackageVersions::read(const QByteArray& xml, const QString& rootName, const QString& packageName,
                           const QString& titleName, QString* error)
{
    // Clearing first keeps entries from an earlier read out of this one.
    m_packages.clear();
    QXmlStreamReader reader(xml);
    if (!reader.readNextStartElement() || reader.name() != rootName) {
        *error = QStringLiteral("not a <%1> document").arg(rootName);
        return false;
    }
    // Elements under the root other than packageName are skipped together with their children.
    while (reader.readNextStartElement()) {
        if (reader.name() != packageName) {
            reader.skipCurrentElement();
            continue;
        }
        QString name;
        Package package;
        while (reader.readNextStartElement()) {
            if (reader.name() == QLatin1String("Name")) {
                name = reader.readElementText();
            } else if (reader.name() == titleName) {
                package.title = reader.readElementText();
            } else if (reader.name() == QLatin1String("Version")) {
                package.version = reader.readElementText();
            } else if (reader.name() == QLatin1String("UpdateFile")) {
                package.size = reader.attributes().value(QLatin1String("UncompressedSize")).toLongLong();
                // A missing or non-numeric UncompressedSize gives a size of 0; the skip then
                // consumes the rest of the element.
                reader.skipCurrentElement();
            } else {
                reader.skipCurrentElement();
            }
        }
        // A package without a <Name> is dropped.
        if (!name.isEmpty())
            m_packages.insert(name, package);
    }
    // Malformed XML ends both loops and is reported here; the map may already hold packages read
    // before the error.
    if (reader.hasError()) {
        *error = reader.errorString();
        return false;
    }
    return true;
}
