#pragma once

#include <QObject>
#include <QSettings>

#include <memory>

// Base of the settings objects: owns one user settings store, organisation
// "VPN" and the given application name, in the platform's native format.
class QuickSettings : public QObject
{
    Q_OBJECT

public:
    static const QString organizationName;

    explicit QuickSettings(const QString& applicationName, QObject* parent = nullptr);
    ~QuickSettings() override;

    QSettings& store() { return *m_store; }
    const QSettings& store() const { return *m_store; }

    Q_INVOKABLE bool isWritable() const { return m_store->isWritable(); }
    Q_INVOKABLE QString fileName() const { return m_store->fileName(); }

    // Writes value unless the store already holds an equal one, so that saving
    // unchanged settings leaves the store untouched.
    static void writeIfChanged(QSettings& store, const QString& key, const QVariant& value);

private:
    std::unique_ptr<QSettings> m_store;
};
