/*
 * Holds a theme's settings as text keyed by name, fills them from an INI branding file and writes
 * them back, and tells bound pages of each change through the Qt property notify signals that
 * share a setting's key. A subclass registers its built-in settings with addProperties before any
 * load. readFile then starts from those built-in values, overlays the file's Main and Style groups
 * and, on success, watches the file and its folder. Watch notices restart a 200 ms single-shot
 * timer, and only a changed SHA-256 digest of the file leads to a reread. Two-colour "light/dark"
 * data is resolved through darkVariant.
 */
#include "Theme.h"

#include "Utils.h"

#include <QColor>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>
#include <QSettings>

namespace {

// Group names of the branding INI file: Main holds the version and flags, Style holds one entry
// per setting key.
const QString mainGroup = QStringLiteral("Main");
const QString styleGroup = QStringLiteral("Style");
// Quiet period after the last watcher notice before the file is compared and reread.
const int reloadDelayMs = 200;

// SHA-256 of the file's bytes, or an empty array when it cannot be opened; the empty array differs
// from any real digest.
QByteArray digestOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// QSettings reads an unquoted value with commas as a list.
QString settingText(const QVariant& value)
{
    // Example: an unquoted value #fff,#000 comes back as the list ("#fff", "#000") and is joined
    // to "#fff,#000" again, so validation sees the file's text.
    return value.userType() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(','))
                                                      : value.toString();
}

// Accepts "true", "false", "1" and "0" after trimming and lower-casing, so " TRUE " passes and
// "yes" does not.
bool isBoolText(const QString& text)
{
    static const QStringList words{QStringLiteral("true"), QStringLiteral("false"), QStringLiteral("1"),
                                   QStringLiteral("0")};
    return words.contains(text.trimmed().toLower());
}

// Anything but "true" or "1" reads as false, including text that isBoolText rejects.
bool boolFromText(const QString& text)
{
    const QString word = text.trimmed().toLower();
    return word == QLatin1String("true") || word == QLatin1String("1");
}

QString boolText(bool flag)
{
    return flag ? QStringLiteral("true") : QStringLiteral("false");
}

// Reports the same failure at both warning and critical level.
void logSplitError()
{
    qWarning().noquote() << QStringLiteral("Theme: Can't split color data!");
    qCritical().noquote() << QStringLiteral("Theme: ERROR: split color data!");
}

} // namespace

// Debounce wiring: every file or folder notice restarts the timer, so a burst of notices ends in
// one onWatchedPathChanged call 200 ms after the last.
Theme::Theme(const QString& styleName, bool supportsDualThemeConfiguration, QObject* parent)
    : QObject(parent), m_styleName(styleName),
      m_supportsDualThemeConfiguration(supportsDualThemeConfiguration)
{
    setObjectName(QStringLiteral("Theme"));
    m_reloadTimer.setSingleShot(true);
    m_reloadTimer.setInterval(reloadDelayMs);
    connect(&m_reloadTimer, &QTimer::timeout, this, &Theme::onWatchedPathChanged);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, &m_reloadTimer, QOverload<>::of(&QTimer::start));
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_reloadTimer,
            QOverload<>::of(&QTimer::start));
}

Theme::~Theme() = default;

// --- settings ----------------------------------------------------------------

void Theme::addProperty(const ThemePropertyDefault& entry)
{
    // The label is translated in the context of the most-derived class name, since metaObject() is
    // virtual; builtInValue keeps the table's value so restoreBuiltInValues and readFile can
    // return to it.
    ThemeProperty property;
    property.key = QLatin1String(entry.key);
    property.label = QCoreApplication::translate(metaObject()->className(), entry.label);
    property.dataType = QLatin1String(entry.dataType);
    property.section = QLatin1String(entry.section);
    property.value = QString::fromUtf8(entry.value);
    property.builtInValue = property.value;
    // The designer's hint: the key that names the setting in the branding file.
    property.toolTip = property.key;
    // Appended in table order, which is the order properties() and the editor show. A duplicate
    // key is appended too, but indexOf finds only the first.
    m_properties.append(property);
}

// Linear search by exact, case-sensitive key; -1 when absent.
int Theme::indexOf(const QString& key) const
{
    for (int i = 0; i < m_properties.size(); ++i) {
        if (m_properties.at(i).key == key)
            return i;
    }
    return -1;
}

QString Theme::value(const QString& key) const
{
    const int index = indexOf(key);
    return index < 0 ? QString() : m_properties.at(index).value;
}

// Order of checks: unknown key, then data type, then equality. Setting "#fff" on a setting already
// holding "#fff" returns true and emits nothing.
bool Theme::setValue(const QString& key, const QString& value)
{
    const int index = indexOf(key);
    if (index < 0) {
        logWarning(QStringLiteral("Unknown theme property '%1'").arg(key));
        return false;
    }
    if (!isValidValue(m_properties.at(index).dataType, value)) {
        logWarning(QStringLiteral("Invalid value '%1' for '%2'").arg(value, key));
        return false;
    }
    if (m_properties.at(index).value == value)
        return true;
    m_properties[index].value = value;
    // Emits the notify signal of the Qt property named like the key, when the subclass declares
    // one.
    announce(key);
    // The dark style flag chooses which half of every two-colour value is in force, so all colour
    // settings are announced again.
    if (key == darkStyleKey())
        announceColors();
    return true;
}

// Colour: at most two parts split on "/", each a colour QColor accepts after trimming; "#fff/#000"
// passes and "#fff/#000/#111" fails.
bool Theme::isValidValue(const QString& dataType, const QString& value)
{
    if (dataType == QLatin1String("Color")) {
        const QStringList colors = value.split(QLatin1Char('/'));
        return colors.size() <= 2 && std::all_of(colors.cbegin(), colors.cend(), [](const QString& color) {
                   return QColor::isValidColor(color.trimmed());
               });
    }
    if (dataType == QLatin1String("Float")) {
        bool number = false;
        value.toDouble(&number);
        return number;
    }
    if (dataType == QLatin1String("Bool"))
        return isBoolText(value);
    // Every other type, Image included, takes any single-line text, since the INI file keeps one
    // line per value.
    return !value.contains(QLatin1Char('\n'));
}

QString Theme::colorValue(const QString& key) const
{
    const QString data = value(key);
    // Example: "#ffffff/#202020" gives "#202020" when darkVariant() is true and "#ffffff"
    // otherwise; a single colour is returned as it is.
    return dataContainsMultipleColors(data) ? extractColorFromData(data, darkVariant() ? 1 : 0) : data;
}

QString Theme::imageValue(const QString& key, const QString& fallback) const
{
    // An empty name gives fallback; a "qrc:" resource passes unchanged; any other name is resolved
    // against the theme folder and becomes a file URL only if that file exists.
    const QString name = value(key);
    if (name.isEmpty())
        return fallback;
    if (name.startsWith(QLatin1String("qrc:")))
        return name;
    const QString path = QDir(themeFolder()).absoluteFilePath(name);
    return QFileInfo(path).isFile() ? QUrl::fromLocalFile(path).toString() : fallback;
}

bool Theme::boolValue(const QString& key) const
{
    return boolFromText(value(key));
}

qreal Theme::floatValue(const QString& key) const
{
    // Text that does not parse gives 0.
    return value(key).toDouble();
}

bool Theme::darkStyle() const
{
    // With no dark style setting the flag lives in m_darkStyle; otherwise it is the setting's
    // text, so the branding file and setValue decide it.
    return darkStyleKey().isEmpty() ? m_darkStyle : boolValue(darkStyleKey());
}

void Theme::setDarkStyle(bool dark)
{
    // Routed through setValue, which announces the setting and the colours; m_darkStyle is left
    // untouched in this case.
    if (!darkStyleKey().isEmpty()) {
        setValue(darkStyleKey(), boolText(dark));
        return;
    }
    if (m_darkStyle == dark)
        return;
    m_darkStyle = dark;
    emit darkStyleChanged();
    announceColors();
}

bool Theme::settingsPageShowLogs() const
{
    // A theme without this setting shows the logs; otherwise the setting's flag decides.
    return !hasProperty(QStringLiteral("settingsPageShowLogs")) ||
           boolValue(QStringLiteral("settingsPageShowLogs"));
}

// --- announcing changes ------------------------------------------------------

void Theme::announce(const QString& key)
{
    // Keys double as Qt property names; a key with no matching property, or a property with no
    // notify signal, announces nothing. The direct invoke means bound pages re-read before this
    // returns.
    const int index = metaObject()->indexOfProperty(key.toLatin1().constData());
    if (index < 0)
        return;
    const QMetaProperty property = metaObject()->property(index);
    if (property.hasNotifySignal())
        property.notifySignal().invoke(this, Qt::DirectConnection);
}

void Theme::announceColors()
{
    for (const ThemeProperty& property : qAsConst(m_properties)) {
        if (property.dataType == QLatin1String("Color"))
            announce(property.key);
    }
}

// Used after a successful read, when any value may have changed at once.
void Theme::announceAll()
{
    for (const ThemeProperty& property : qAsConst(m_properties))
        announce(property.key);
    emit brandingEnabledChanged(m_brandingEnabled);
    emit darkStyleChanged();
    emit themeDataChanged();
}

void Theme::updateResourceProperty(const QString& propertyName)
{
    announce(propertyName);
}

// --- the branding file -------------------------------------------------------

QString Theme::themeFolder() const
{
    // Before any load, the "theme" folder beside the executable; after one, the folder of the last
    // loaded file, so brandingFileName follows it.
    if (m_loadedFile.isEmpty())
        return QCoreApplication::applicationDirPath() + QStringLiteral("/theme");
    return QFileInfo(m_loadedFile).absolutePath();
}

QString Theme::brandingFileName() const
{
    return themeFolder() + QStringLiteral("/%1.ini").arg(m_styleName);
}

QString Theme::brandingFilePath() const
{
    return m_loadedFile.isEmpty() ? brandingFileName() : m_loadedFile;
}

bool Theme::load(const QUrl& url)
{
    // m_loadedFile is set before the read, so even a failed load changes themeFolder and the file
    // save() writes. A non-file URL keeps its string form, and readFile's file check then decides.
    m_loadedFile = url.isLocalFile() ? url.toLocalFile() : url.toString();
    return readFile(m_loadedFile);
}

bool Theme::loadBrandingFile()
{
    return load(QUrl::fromLocalFile(brandingFileName()));
}

// Every read starts from the built-in values: what the file no longer says
// falls back to them, and a file that cannot be used leaves them in force.
bool Theme::readFile(const QString& path)
{
    if (!QFileInfo(path).isFile()) {
        logWarning(QStringLiteral("File '%1' does not exist!").arg(path));
        restoreBuiltInValues();
        return false;
    }
    // QSettings knows a file by its path, time stamp and size: one rewritten in
    // the same millisecond at the same size would read as before. A copy of its
    // own is always read anew.
    const std::unique_ptr<QTemporaryFile> copy = Utils::localCopy(path);
    // When no copy is returned, the built-in values are put back and the load fails.
    if (!copy) {
        restoreBuiltInValues();
        return false;
    }
    QSettings file(copy->fileName(), QSettings::IniFormat);
    // A missing or non-numeric version reads as 0, which fails unless themeVersion() is 0.
    const int version = file.value(mainGroup + QStringLiteral("/version")).toInt();
    if (version != themeVersion()) {
        logWarning(QStringLiteral("Current version does not match file version (%1)").arg(version));
        restoreBuiltInValues();
        return false;
    }

    // Reads Main/<key> with the current value as default; text that is not a boolean word keeps
    // the current value and logs, so brandingEnabled=yes changes nothing.
    const auto readFlag = [&](const QString& key, bool current) {
        const QString text = settingText(file.value(mainGroup + QLatin1Char('/') + key, boolText(current)));
        if (isBoolText(text))
            return boolFromText(text);
        logWarning(
            QStringLiteral("Invalid value '%1' for '%2', kept '%3'").arg(text, key, boolText(current)));
        return current;
    };
    // The branding flag is applied and announced even when the read then stops, so a file with
    // brandingEnabled=false turns branding off and restores the built-in values.
    const bool brandingWasEnabled = m_brandingEnabled;
    m_brandingEnabled = readFlag(QStringLiteral("brandingEnabled"), m_brandingEnabled);
    if (m_brandingEnabled != brandingWasEnabled)
        emit brandingEnabledChanged(m_brandingEnabled);
    if (!m_brandingEnabled) {
        logWarning(QStringLiteral("Branding style is not enabled!"));
        restoreBuiltInValues();
        return false;
    }

    // A copy reset to built-in values: settings the file omits fall back to them, and m_properties
    // changes in one assignment before anything is announced.
    QVector<ThemeProperty> loaded = m_properties;
    for (ThemeProperty& property : loaded)
        property.value = property.builtInValue;
    // Without a darkStyle entry this is false, not the current state, whereas
    // supportsDualThemeConfiguration keeps its current value.
    const bool dark = readFlag(QStringLiteral("darkStyle"), false);
    m_supportsDualThemeConfiguration =
        readFlag(QStringLiteral("supportsDualThemeConfiguration"), m_supportsDualThemeConfiguration);
    for (ThemeProperty& property : loaded) {
        // For the dark style setting, the Main/darkStyle flag is the default, so a Style entry
        // under that key overrides it.
        const QString fallback = property.key == darkStyleKey() ? boolText(dark) : property.value;
        const QString text = settingText(file.value(styleGroup + QLatin1Char('/') + property.key, fallback));
        // A broken Style value falls back to the built-in value (or the dark flag), not to the
        // value held before this read.
        if (isValidValue(property.dataType, text)) {
            property.value = text;
        } else {
            logWarning(
                QStringLiteral("Invalid value '%1' for '%2', kept '%3'").arg(text, property.key, fallback));
            property.value = fallback;
        }
    }
    m_properties = loaded;
    // With no dark style setting the Main flag goes straight to m_darkStyle; announceAll below
    // emits darkStyleChanged and announces every setting.
    if (darkStyleKey().isEmpty())
        m_darkStyle = dark;
    announceAll();
    // Watching starts only after a successful read, and the digest is taken from the file itself,
    // not from the copy.
    watch(path);
    return true;
}

// Only settings that differ are announced, but themeDataChanged is emitted in every case so list
// models rebuild.
void Theme::restoreBuiltInValues()
{
    for (ThemeProperty& property : m_properties) {
        if (property.value == property.builtInValue)
            continue;
        property.value = property.builtInValue;
        announce(property.key);
    }
    emit themeDataChanged();
}

void Theme::watch(const QString& path)
{
    // The digest the next change notice is compared against.
    m_loadedFileDigest = digestOf(path);
    // The previous file and folder are dropped, so only the current pair is watched.
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    if (!watched.isEmpty())
        m_watcher.removePaths(watched);
    // The folder too: editors that save by replacing the file end the file's watch.
    m_watcher.addPaths({path, QFileInfo(path).absolutePath()});
}

void Theme::onWatchedPathChanged()
{
    // Folder notices come for any file in the folder; the digest check drops those, and rewrites
    // with the same bytes.
    if (m_loadedFile.isEmpty() || digestOf(m_loadedFile) == m_loadedFileDigest)
        return;
    logInfo(QStringLiteral("Branding file has changed"));
    // After a failed read the built-in values are in force and nothing new is watched; storing the
    // new digest keeps the same broken contents from being reread on each folder notice, while a
    // later edit still differs.
    if (!readFile(m_loadedFile))
        m_loadedFileDigest = digestOf(m_loadedFile);
}

bool Theme::save()
{
    return save(QUrl::fromLocalFile(brandingFilePath()));
}

bool Theme::save(const QUrl& url)
{
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.toString();
    // clear() drops every key first, so the file ends up holding only the Main and Style entries
    // written below.
    QSettings file(path, QSettings::IniFormat);
    file.clear();
    file.beginGroup(mainGroup);
    file.setValue(QStringLiteral("version"), themeVersion());
    file.setValue(QStringLiteral("dateTime"),
                  QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    file.setValue(QStringLiteral("brandingEnabled"), m_brandingEnabled);
    // darkStyle() reads the setting when there is one, so Main/darkStyle and that Style entry
    // agree.
    file.setValue(QStringLiteral("darkStyle"), darkStyle());
    file.setValue(QStringLiteral("supportsDualThemeConfiguration"), m_supportsDualThemeConfiguration);
    file.endGroup();
    file.beginGroup(styleGroup);
    for (const ThemeProperty& property : qAsConst(m_properties))
        file.setValue(property.key, property.value);
    file.endGroup();
    logInfo(QStringLiteral("Save '%1'").arg(path));
    // sync() writes now, so status() reports this write before the method returns.
    file.sync();
    if (file.status() != QSettings::NoError) {
        logWarning(QStringLiteral("Can't save '%1'").arg(path));
        return false;
    }
    // Our own write is no news to the watcher.
    if (path == m_loadedFile)
        m_loadedFileDigest = digestOf(path);
    return true;
}

// For an existing file, whether it can be opened for writing; otherwise whether its folder exists
// and is writable.
bool Theme::configIsReadOnly() const
{
    const QString path = brandingFilePath();
    const QFileInfo info(path);
    if (info.exists()) {
        // Opening for appending writes nothing; it only asks whether we may.
        QFile file(path);
        return !file.open(QIODevice::WriteOnly | QIODevice::Append);
    }
    const QFileInfo folder(info.absolutePath());
    return !folder.isDir() || !folder.isWritable();
}

// --- colour data -------------------------------------------------------------

QString Theme::colorOpacity(const QString& sourceColor, qreal opacity) const
{
    // Invalid colour text comes back unchanged and opacity is clamped to 0..1. Example: "#336699"
    // at 0.4 gives alpha 102, so "#66336699".
    QColor color(sourceColor);
    if (!color.isValid())
        return sourceColor;
    color.setAlphaF(qBound(0.0, opacity, 1.0));
    return color.name(QColor::HexArgb);
}

bool Theme::dataContainsMultipleColors(const QString& data)
{
    // Any "/" counts, so "a/b/c" is treated as multi-colour too and fails the two-part checks
    // below.
    return data.contains(QLatin1Char('/'));
}

// With exactly two parts, returns the part at index; QStringList::value gives "" for an index
// other than 0 or 1. Three or more parts log and return the first.
QString Theme::extractColorFromData(const QString& data, int index)
{
    if (!dataContainsMultipleColors(data))
        return data;
    const QStringList colors = data.split(QLatin1Char('/'));
    if (colors.size() != 2) {
        logSplitError();
        return colors.first();
    }
    return colors.value(index);
}

// useFirstOnly drops color2, giving single-colour data.
QString Theme::packColorsToData(const QString& color1, const QString& color2, bool useFirstOnly)
{
    return useFirstOnly ? color1 : color1 + QLatin1Char('/') + color2;
}

// Single colour: index 0 replaces it, and any other index appends color as the second, e.g.
// ("#fff", "#000", 1) gives "#fff/#000". Two-colour data has the part at 0 or 1 replaced; any
// other index or shape logs and returns data unchanged.
QString Theme::replaceColorInData(const QString& data, const QString& color, int index)
{
    if (!dataContainsMultipleColors(data))
        return index == 0 ? color : packColorsToData(data, color, false);
    QStringList colors = data.split(QLatin1Char('/'));
    if (colors.size() != 2 || index < 0 || index > 1) {
        logSplitError();
        return data;
    }
    colors[index] = color;
    return colors.join(QLatin1Char('/'));
}

void Theme::logInfo(const QString& message) const
{
    // Messages are prefixed with the object name, "Theme" unless a caller renames it.
    qInfo().noquote() << objectName() + QStringLiteral(": ") + message;
}

void Theme::logWarning(const QString& message) const
{
    qWarning().noquote() << objectName() + QStringLiteral(": ") + message;
}
