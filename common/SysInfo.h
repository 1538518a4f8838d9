#pragma once

#include <QObject>
#include <QString>

// Facts about the application and the machine it runs on, for the user
// interface ("sysInfo" in QML) and for log lines.
class SysInfo : public QObject
{
    Q_OBJECT

public:
    explicit SysInfo(QObject* parent = nullptr);

    Q_INVOKABLE QString appName() const;
    // The installed version from the installer's component list in the
    // application folder; empty when unknown.
    Q_INVOKABLE QString appVersion() const;
    Q_INVOKABLE QString osName() const;
    Q_INVOKABLE QString processorInfo() const;
    Q_INVOKABLE QString userLanguage() const;
    Q_INVOKABLE bool desktopSessionUbuntu() const;
    Q_INVOKABLE bool runningOnLinux() const { return false; }
    Q_INVOKABLE bool runningOnMacOS() const { return false; }
    Q_INVOKABLE bool runningOnWindows() const { return true; }

    // The version of the root package in <folder>/components.xml; empty when the
    // file is missing or malformed, or names no such package.
    static QString versionFromComponents(const QString& folder);
};
