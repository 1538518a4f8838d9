#pragma once

#include <QObject>
#include <QString>

// Small desktop helpers for the pages ("uiUtils"): open a link or the log
// folder with the desktop's handler, and the image of a country's flag.
class UiUtils : public QObject
{
    Q_OBJECT

public:
    explicit UiUtils(QObject* parent = nullptr);

    Q_INVOKABLE bool openUrl(const QString& link) const;
    Q_INVOKABLE void openLogFolder() const;
    Q_INVOKABLE QString countryFlagSource(const QString& countryCode) const;
};
