#include "QuickSettings.h"

const QString QuickSettings::organizationName = QStringLiteral("VPN");

QuickSettings::QuickSettings(const QString& applicationName, QObject* parent)
    : QObject(parent), m_store(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                           organizationName, applicationName))
{
}

QuickSettings::~QuickSettings() = default;

void QuickSettings::writeIfChanged(QSettings& store, const QString& key, const QVariant& value)
{
    if (store.contains(key)) {
        // Stores without types (INI files) give text back; compare in the new value's type.
        QVariant stored = store.value(key);
        // An empty list comes back from an INI file as no value at all.
        if (!stored.isValid() && value.userType() == QMetaType::QStringList && value.toStringList().isEmpty())
            return;
        if (stored.convert(value.userType()) && stored == value)
            return;
    }
    store.setValue(key, value);
}
