/*
 * Reads a setup information file into sections of key-value entries and answers the host's
 * questions about it. read runs once from the constructor: it stores each line as a (key, raw
 * value) entry under its lower-cased section name, then records an error when the Version section
 * names no Provider or the ServiceBinary file named through AddService is absent beside the .inf.
 * value, fields and resolved expand %tokens% at lookup time, so stored entries stay raw.
 * findModel, serviceSection and driver walk the stored sections, and install merges package and
 * driver into host::DriverStore and host::DriverTable.
 */
#include "InfPackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>

namespace {

const QString systemDriversFolder = QStringLiteral("C:\\Windows\\system32\\drivers");

// Trims whitespace and removes one pair of enclosing double quotes; a lone '"' is kept, because at
// least two characters are needed.
QString unquoted(QString text)
{
    text = text.trimmed();
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        text = text.mid(1, text.size() - 2);
    return text;
}

// The text before a ";" that is not inside double quotes.
QString withoutComment(const QString& line)
{
    // The quote state flips at each '"', so a ';' inside quotes is kept: `Name = "x;y" ; note`
    // becomes `Name = "x;y" `.
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        if (line.at(i) == QLatin1Char('"'))
            quoted = !quoted;
        else if (line.at(i) == QLatin1Char(';') && !quoted)
            return line.left(i);
    }
    return line;
}

} // namespace

InfPackage::InfPackage(const QString& path) : m_path(path)
{
    read();
}

QString InfPackage::fileName() const
{
    return QFileInfo(m_path).fileName();
}

void InfPackage::read()
{
    QFile file(m_path);
    // A directory or unreadable path ends reading with FileNotFound before any section is stored,
    // so every later query returns empty.
    if (!QFileInfo(m_path).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_error = FileNotFound;
        return;
    }
    QTextStream stream(&file);
    QString section;
    while (!stream.atEnd()) {
        // The comment is cut before trimming, so "[Version] ; note" is still recognised as a
        // section header.
        const QString line = withoutComment(stream.readLine()).trimmed();
        // Because names are lower-cased, a header repeated later, in any case, appends to the same
        // entry list.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        // Entries before the first header and lines without '=' (such as bare file names in a list
        // section) are not stored.
        if (section.isEmpty() || equals < 0)
            continue;
        m_sections[section].append({line.left(equals).trimmed(), line.mid(equals + 1).trimmed()});
    }
    // The Provider check runs first, so a file with neither provider nor driver file reports
    // InvalidData. The driver file is looked for by bare name in the .inf's own folder, and with
    // no AddService entry the check is skipped.
    if (value(QStringLiteral("Version"), QStringLiteral("Provider")).isEmpty())
        m_error = InvalidData;
    else if (!driverFileName().isEmpty() &&
             !QFileInfo::exists(QFileInfo(m_path).dir().filePath(driverFileName())))
        m_error = FileNotFound;
}

QString InfPackage::errorText() const
{
    // NoError falls through to the empty string at the end.
    switch (m_error) {
    case NoError:
        break;
    case FileNotFound:
        return QStringLiteral("The system cannot find the file specified.");
    case InvalidData:
        return QStringLiteral("The data is invalid.");
    }
    return QString();
}

// "%Name%" from [Strings], "%12%" the system's driver folder, "%%" a percent sign.
QString InfPackage::resolved(const QString& text) const
{
    // [^%]* stops at the next '%', so "%a%b%c%" yields the tokens "%a%" and "%c%" with "b" copied
    // as text between them.
    static const QRegularExpression token(QStringLiteral("%([^%]*)%"));
    QString result;
    int last = 0;
    auto match = token.globalMatch(text);
    while (match.hasNext()) {
        const QRegularExpressionMatch found = match.next();
        result += text.mid(last, found.capturedStart() - last);
        const QString name = found.captured(1);
        if (name.isEmpty())
            result += QLatin1Char('%');
        else if (name == QLatin1String("12"))
            result += systemDriversFolder;
        else
            result += value(QStringLiteral("Strings"), name);
        last = found.capturedEnd();
    }
    // Quotes are removed after expansion, so a value written as "\"%Desc%\"" loses its enclosing
    // quotes once expanded.
    return unquoted(result + text.mid(last));
}

QString InfPackage::value(const QString& section, const QString& key) const
{
    // The section name is lower-cased to match the stored names; keys compare in any letter case
    // and the first matching entry wins.
    for (const Entry& entry : m_sections.value(section.toLower())) {
        // [Strings] values are only unquoted, not resolved, since resolved itself looks names up
        // here and a string naming itself would otherwise recurse.
        if (entry.first.compare(key, Qt::CaseInsensitive) == 0)
            return section.compare(QLatin1String("Strings"), Qt::CaseInsensitive) == 0
                       ? unquoted(entry.second)
                       : resolved(entry.second);
    }
    return QString();
}

QStringList InfPackage::fields(const QString& text) const
{
    QStringList result;
    // Splits at every comma, including commas inside quotes, and resolves each field on its own.
    for (const QString& field : text.split(QLatin1Char(',')))
        result.append(resolved(field));
    return result;
}

bool InfPackage::servesHardwareId(const QString& hardwareId) const
{
    QString description;
    return findModel(hardwareId, &description);
}

QString InfPackage::deviceDescription(const QString& hardwareId) const
{
    QString description;
    // The id itself is returned when no model serves it and when its description token expands to
    // nothing.
    return findModel(hardwareId, &description) && !description.isEmpty() ? description : hardwareId;
}

// Model lines: "%DeviceDescription% = install-section, hardware-id[, hardware-id...]".
bool InfPackage::findModel(const QString& hardwareId, QString* description) const
{
    // Every section is searched in QMap order, that is, by section name, and any entry whose key
    // starts with '%' counts as a model line. The first field, the install section, is dropped by
    // mid(1), and the first model serving the id wins.
    for (const QVector<Entry>& entries : m_sections) {
        for (const Entry& entry : entries) {
            if (!entry.first.startsWith(QLatin1Char('%')))
                continue;
            const QStringList ids = fields(entry.second).mid(1);
            const bool serves = std::any_of(ids.cbegin(), ids.cend(), [&](const QString& id) {
                return id.compare(hardwareId, Qt::CaseInsensitive) == 0;
            });
            if (serves) {
                *description = resolved(entry.first);
                return true;
            }
        }
    }
    return false;
}

host::DriverPackage InfPackage::package() const
{
    host::DriverPackage package;
    package.provider = value(QStringLiteral("Version"), QStringLiteral("Provider"));
    const QString className = value(QStringLiteral("Version"), QStringLiteral("Class"));
    // Class "Net" in any letter case is shown as "Network adapters"; an empty Class leaves
    // className at its default.
    if (!className.isEmpty())
        package.className = className.compare(QLatin1String("Net"), Qt::CaseInsensitive) == 0
                                ? QStringLiteral("Network adapters")
                                : className;
    // DriverVer holds "date,version"; a missing part becomes an empty string through value(i).
    const QStringList dateAndVersion = fields(value(QStringLiteral("Version"), QStringLiteral("DriverVer")));
    package.date = dateAndVersion.value(0);
    package.version = dateAndVersion.value(1);
    return package;
}

QString InfPackage::serviceSection(QString* serviceName) const
{
    // The first AddService found in section-name order wins, not the first in file order.
    for (const QVector<Entry>& entries : m_sections) {
        for (const Entry& entry : entries) {
            if (entry.first.compare(QLatin1String("AddService"), Qt::CaseInsensitive) != 0)
                continue;
            // "AddService = name, flags, service-install-section"
            const QStringList parts = fields(entry.second);
            *serviceName = parts.value(0);
            // The third field is the install section; with fewer fields it is empty, and
            // serviceName is still set.
            return parts.value(2);
        }
    }
    return QString();
}

QString InfPackage::driverFileName() const
{
    QString serviceName;
    const QString section = serviceSection(&serviceName);
    const QString binary = section.isEmpty() ? QString() : value(section, QStringLiteral("ServiceBinary"));
    // lastIndexOf gives -1 without a backslash, so mid(0) keeps the whole name; "%12%\\e1000.sys"
    // resolves to the drivers folder path and yields "e1000.sys".
    return binary.mid(binary.lastIndexOf(QLatin1Char('\\')) + 1);
}

host::EmulatedDriver InfPackage::driver() const
{
    host::EmulatedDriver driver;
    const QString section = serviceSection(&driver.moduleName);
    // Without an AddService entry every field stays empty, and install then skips the driver list.
    if (section.isEmpty())
        return driver;
    driver.displayName = value(section, QStringLiteral("DisplayName"));
    if (driver.displayName.isEmpty())
        driver.displayName = driver.moduleName;
    driver.description = driver.displayName;
    driver.path = value(section, QStringLiteral("ServiceBinary"));
    return driver;
}

QString InfPackage::install() const
{
    host::DriverPackage package = this->package();
    QStringList publishedNames;
    // A stored package with the same provider and version lends its published name, the last such
    // match winning; names are lower-cased so the search for a free name below ignores letter
    // case.
    for (const host::DriverPackage& stored : host::DriverStore::load()) {
        if (stored.provider == package.provider && stored.version == package.version)
            package.publishedName = stored.publishedName;
        publishedNames.append(stored.publishedName.toLower());
    }
    // Counts up from oem0 until a name is free; with oem0.inf and oem1.inf stored the package
    // becomes oem2.inf.
    for (int number = 0; package.publishedName.isEmpty(); ++number) {
        const QString candidate = QStringLiteral("oem%1.inf").arg(number);
        if (!publishedNames.contains(candidate))
            package.publishedName = candidate;
    }
    const host::EmulatedDriver driver = this->driver();
    // The driver list is written before the store; DriverStore::store runs even when that write
    // failed, and either failure yields an empty result.
    const bool driverStored = driver.moduleName.isEmpty() || host::DriverTable::store(driver);
    return host::DriverStore::store(package) && driverStored ? package.publishedName : QString();
}
