#pragma once

#include <QObject>
#include <QString>

namespace WindowsUtils {

// The WireGuard driver, added to the driver store with the system's "pnputil".
class WireGuardWindowsAdapter : public QObject
{
    Q_OBJECT

public:
    explicit WireGuardWindowsAdapter(QObject* parent = nullptr);

    // Does nothing when the store holds a package of the provider already.
    // Returns, and logs, whether the driver is in the store afterwards.
    bool installDriver();

private:
    QString infPath() const;
    bool addPackage() const;
    void log(const QString& text) const;

    const QString m_provider = QStringLiteral("WireGuard");
};

} // namespace WindowsUtils
