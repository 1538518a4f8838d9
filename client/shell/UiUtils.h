#pragma once

#include <QObject>

// Small helpers for the pages ("uiUtils"): opening links and the log folder,
// and the image of a country's flag.
class UiUtils : public QObject
{
    Q_OBJECT

public:
    explicit UiUtils(QObject* parent = nullptr);

    // The process-wide instance.
    static UiUtils* instance();

    Q_INVOKABLE bool openUrl(const QString& link) const;
    Q_INVOKABLE void openLogFolder() const;
    // "qrc:/resources/icons/flags/<code>.png", or the unknown flag.
    Q_INVOKABLE QString countryFlagSource(const QString& countryCode) const;
};
