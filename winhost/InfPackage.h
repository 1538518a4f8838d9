#pragma once

#include "host/DriverStore.h"
#include "host/DriverTable.h"

#include <QMap>
#include <QPair>
#include <QString>
#include <QVector>

// A driver package's setup information file (.inf), as far as the emulated
// host needs it: the provider, class, date and version of the package, the
// hardware ids it serves and the driver service it installs ("AddService").
class InfPackage
{
public:
    explicit InfPackage(const QString& path);

    // Windows' codes for why a package cannot be used.
    enum Error { NoError = 0, FileNotFound = 2, InvalidData = 13 };

    // Not valid when the file cannot be read, names no provider or lacks the
    // driver file it installs; error() and errorText() then say why, as Windows would.
    bool isValid() const { return m_error == NoError; }
    Error error() const { return m_error; }
    QString errorText() const;
    QString fileName() const;

    bool servesHardwareId(const QString& hardwareId) const;
    // The description of the device the hardware id makes; the id when none is given.
    QString deviceDescription(const QString& hardwareId) const;
    host::DriverPackage package() const;
    host::EmulatedDriver driver() const;

    // Puts the package into the driver store (under the published name it has
    // there already, else the next free "oemN.inf") and its driver into the
    // driver list. Returns the published name; empty when writing failed.
    QString install() const;

private:
    using Entry = QPair<QString, QString>;

    void read();
    QString resolved(const QString& text) const;
    QString value(const QString& section, const QString& key) const;
    QStringList fields(const QString& text) const;
    bool findModel(const QString& hardwareId, QString* description) const;
    // The [Section] named by the first AddService entry; empty when none.
    QString serviceSection(QString* serviceName) const;
    QString driverFileName() const;

    QString m_path;
    Error m_error = NoError;
    // Lower-case section name -> its entries (key, raw value) in file order.
    QMap<QString, QVector<Entry>> m_sections;
};
