#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Packages by name, as the installer framework's two lists give them: the
// installed ones (components.xml: <Packages><Package><Name>, <Title>,
// <Version>) and those of an update repository (Updates.xml: <Updates>
// <PackageUpdate><Name>, <DisplayName>, <Version>, <UpdateFile
// UncompressedSize="...">).
class PackageVersions
{
public:
    struct Package
    {
        QString title;
        QString version;
        qint64 size = 0;
    };

    // False, with error set, for a document that is not such a list.
    bool readInstalled(const QByteArray& componentsXml, QString* error);
    bool readRepository(const QByteArray& updatesXml, QString* error);

    const QMap<QString, Package>& packages() const { return m_packages; }

private:
    bool read(const QByteArray& xml, const QString& rootName, const QString& packageName,
              const QString& titleName, QString* error);

    QMap<QString, Package> m_packages;
};
