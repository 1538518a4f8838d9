#pragma once

#include "ThemeProperty.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QVector>

// The colours, images and a few sizes of the pages, restyled per brand by an
// INI branding file beside the program ("theme/<style>.ini"). The file is
// watched: editing it restyles the running client. Broken values in it are
// skipped with a warning; unknown keys are ignored.
class Theme : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool brandingEnabled READ brandingEnabled NOTIFY brandingEnabledChanged)
    Q_PROPERTY(bool darkStyle READ darkStyle WRITE setDarkStyle NOTIFY darkStyleChanged)
    Q_PROPERTY(int scrollBarWidth READ scrollBarWidth CONSTANT)
    Q_PROPERTY(bool settingsPageShowLogs READ settingsPageShowLogs NOTIFY settingsPageShowLogsChanged)
    Q_PROPERTY(qreal opacityDisabledState READ opacityDisabledState CONSTANT)
    Q_PROPERTY(int columnSpacing READ columnSpacing CONSTANT)
    Q_PROPERTY(int pageSpacing READ pageSpacing CONSTANT)
    Q_PROPERTY(int widgetHeight READ widgetHeight CONSTANT)
    Q_PROPERTY(int widgetWidth READ widgetWidth CONSTANT)

public:
    ~Theme() override;

    QString styleName() const { return m_styleName; }
    virtual int themeVersion() const = 0;

    bool brandingEnabled() const { return m_brandingEnabled; }
    bool darkStyle() const;
    void setDarkStyle(bool dark);
    bool supportsDualConfiguration() const { return m_supportsDualThemeConfiguration; }

    int scrollBarWidth() const { return 8; }
    bool settingsPageShowLogs() const;
    qreal opacityDisabledState() const { return 0.4; }
    int columnSpacing() const { return 8; }
    int pageSpacing() const { return 24; }
    int widgetHeight() const { return 40; }
    int widgetWidth() const { return 280; }

    // Every setting, in the editor's order.
    const QVector<ThemeProperty>& properties() const { return m_properties; }
    bool hasProperty(const QString& key) const { return indexOf(key) >= 0; }
    // The setting's text as the branding file holds it; "" for an unknown key.
    QString value(const QString& key) const;
    // Takes a value that suits the setting's data type and announces the
    // change; false, with a warning, for an unknown key or a broken value.
    bool setValue(const QString& key, const QString& value);

    // The file given to load(), or the default branding file.
    QString brandingFilePath() const;

    Q_INVOKABLE bool load(const QUrl& url);
    // Start-up: the default branding file, when there is one.
    bool loadBrandingFile();
    Q_INVOKABLE bool save();
    Q_INVOKABLE bool save(const QUrl& url);
    // <theme folder>/<style>.ini; the theme folder is the folder of the file
    // last loaded, or <program folder>/theme.
    Q_INVOKABLE QString brandingFileName() const;
    Q_INVOKABLE bool configIsReadOnly() const;

    // #AARRGGBB with the alpha set to opacity (0 to 1).
    Q_INVOKABLE QString colorOpacity(const QString& sourceColor, qreal opacity) const;
    // Announces the setting again, so that pages reload a changed image file.
    Q_INVOKABLE void updateResourceProperty(const QString& propertyName);

    // Colour data: one colour, or a light (0) and a dark (1) one joined by "/".
    Q_INVOKABLE static QString extractColorFromData(const QString& data, int index);
    Q_INVOKABLE static QString packColorsToData(const QString& color1, const QString& color2,
                                                bool useFirstOnly);
    Q_INVOKABLE static QString replaceColorInData(const QString& data, const QString& color, int index);
    Q_INVOKABLE static bool dataContainsMultipleColors(const QString& data);

    Q_INVOKABLE virtual QString iconSource(const QString& iconName, bool useStyle) const = 0;
    Q_INVOKABLE QString iconSource(const QString& iconName) const { return iconSource(iconName, true); }

signals:
    void brandingEnabledChanged(bool enabled);
    void darkStyleChanged();
    void settingsPageShowLogsChanged();
    void themeDataChanged();

protected:
    Theme(const QString& styleName, bool supportsDualThemeConfiguration, QObject* parent);

    template <size_t count> void addProperties(const ThemePropertyDefault (&table)[count])
    {
        for (const ThemePropertyDefault& entry : table)
            addProperty(entry);
    }
    // The setting that holds the dark style flag, for themes that let the
    // branding file set it; empty otherwise.
    virtual QString darkStyleKey() const { return QString(); }
    // Which colour of two-colour data is in force: the dark one when true.
    virtual bool darkVariant() const { return darkStyle(); }
    // Announces every colour again, after the light or dark choice changed.
    void announceColors();

    // The colour in force, the file URL of an image in the theme folder (or
    // fallback when it has none), a flag or a number.
    QString colorValue(const QString& key) const;
    QString imageValue(const QString& key, const QString& fallback = QString()) const;
    bool boolValue(const QString& key) const;
    qreal floatValue(const QString& key) const;
    // The folder of the branding file, where brand images lie.
    QString themeFolder() const;

private:
    void addProperty(const ThemePropertyDefault& entry);
    int indexOf(const QString& key) const;
    static bool isValidValue(const QString& dataType, const QString& value);
    void announce(const QString& key);
    void announceAll();
    void watch(const QString& path);
    void onWatchedPathChanged();
    bool readFile(const QString& path);
    void restoreBuiltInValues();
    void logInfo(const QString& message) const;
    void logWarning(const QString& message) const;

    const QString m_styleName;
    QVector<ThemeProperty> m_properties;
    QString m_loadedFile;
    bool m_brandingEnabled = true;
    bool m_darkStyle = false;
    bool m_supportsDualThemeConfiguration = false;

    QFileSystemWatcher m_watcher;
    // Several change notices come for one save; the file is read once they stop.
    QTimer m_reloadTimer;
    QByteArray m_loadedFileDigest;
};
