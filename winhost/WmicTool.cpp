/*
 * Emulates wmic's nic alias. run checks the words in order: the alias, an optional where filter,
 * then get with a comma list of properties. On any mismatch it writes wmic-style error lines and
 * returns 1. Valid property names are lowered, deduplicated and sorted, then table loads the
 * adapters and renders one left-justified column per property. The properties map ties each
 * lower-case key to its displayed header and a reader function, and both run and table look
 * columns up there.
 */
#include "WmicTool.h"

#include "Console.h"
#include "host/AdapterTable.h"

#include <QMap>
#include <QVector>
#include <algorithm>

namespace WmicTool {
namespace {

using PropertyReader = QString (*)(const host::EmulatedAdapter&);

// wmic's property names, looked up without regard to letter case.
const QMap<QString, QPair<QString, PropertyReader>>& properties()
{
    // Keys are lower case because run lowers every requested name before looking it up; the first
    // member of each pair is the header printed above the column.
    static const QMap<QString, QPair<QString, PropertyReader>> table{
        {QStringLiteral("guid"),
         {QStringLiteral("GUID"), [](const host::EmulatedAdapter& a) { return a.guid; }}},
        {QStringLiteral("interfaceindex"),
         {QStringLiteral("InterfaceIndex"),
          [](const host::EmulatedAdapter& a) { return QString::number(a.interfaceIndex); }}},
        {QStringLiteral("macaddress"),
         {QStringLiteral("MACAddress"),
          [](const host::EmulatedAdapter& a) {
              // Shows the MAC in upper case with colons, e.g. "0a-1b-2c-3d-4e-5f" becomes
              // "0A:1B:2C:3D:4E:5F".
              return a.macAddress.toUpper().replace(QLatin1Char('-'), QLatin1Char(':'));
          }}},
        {QStringLiteral("name"),
         {QStringLiteral("Name"), [](const host::EmulatedAdapter& a) { return a.description; }}},
        {QStringLiteral("netconnectionid"),
         {QStringLiteral("NetConnectionID"),
          [](const host::EmulatedAdapter& a) { return a.connectionName; }}},
    };
    return table;
}

// Writes the four error lines, the last one blank, and returns 1, so each check in run can simply
// return fail(...).
int fail(const QString& description)
{
    Console::writeErrorLines({QStringLiteral("Node - WINHOST"), QStringLiteral("ERROR:"),
                              QStringLiteral("Description = %1").arg(description), QString()});
    return 1;
}

// Every adapter here has a GUID, so the one filter wmic callers use keeps them all.
bool isKnownFilter(const QString& condition)
{
    // simplified collapses runs of whitespace, so "GUID  is   not null" also matches; any other
    // condition is rejected.
    return condition.simplified().compare(QLatin1String("GUID is not null"), Qt::CaseInsensitive) == 0;
}

// Each column is as wide as its longest cell or header plus two spaces, e.g. header "Name" (4)
// with descriptions up to 20 characters gives width 22. Adapters are loaded once, so the width
// pass and the rows see the same list.
QStringList table(const QStringList& propertyKeys)
{
    const QVector<host::EmulatedAdapter> adapters = host::AdapterTable::load();
    QVector<int> widths;
    for (const QString& key : propertyKeys) {
        // Precondition: every key is in properties(); run has rejected unknown names before
        // calling table.
        int width = properties().value(key).first.size();
        for (const host::EmulatedAdapter& adapter : adapters)
            width = std::max(width, properties().value(key).second(adapter).size());
        widths.append(width + 2);
    }
    QString header;
    for (int column = 0; column < propertyKeys.size(); ++column)
        header += properties().value(propertyKeys.at(column)).first.leftJustified(widths.at(column));
    QStringList lines{header};
    for (const host::EmulatedAdapter& adapter : adapters) {
        QString line;
        for (int column = 0; column < propertyKeys.size(); ++column)
            line +=
                properties().value(propertyKeys.at(column)).second(adapter).leftJustified(widths.at(column));
        lines.append(line);
    }
    // A trailing empty line ends the output.
    lines.append(QString());
    return lines;
}

} // namespace

int run(const QStringList& arguments)
{
    // A copy, because the checks below consume words with takeFirst.
    QStringList words = arguments;
    if (words.isEmpty() || words.takeFirst().compare(QLatin1String("nic"), Qt::CaseInsensitive) != 0)
        return fail(QStringLiteral("Alias not found."));
    // where is optional; when present, exactly one word after it is taken as the condition, so a
    // quoted condition must arrive as a single argument.
    if (!words.isEmpty() && words.first().compare(QLatin1String("where"), Qt::CaseInsensitive) == 0) {
        words.removeFirst();
        if (words.isEmpty() || !isKnownFilter(words.takeFirst()))
            return fail(QStringLiteral("Invalid query"));
    }
    // What remains must be exactly "get" and one property list, e.g. get Name,GUID; writing "Name,
    // GUID" with a space gives three words and fails here.
    if (words.size() != 2 || words.first().compare(QLatin1String("get"), Qt::CaseInsensitive) != 0)
        return fail(QStringLiteral("Invalid verb."));

    QStringList keys;
    // SkipEmptyParts drops empty entries, so "Name,,GUID" or a trailing comma is accepted; a lone
    // "," yields no keys and is caught below.
    for (const QString& name : words.at(1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString key = name.trimmed().toLower();
        if (!properties().contains(key))
            return fail(QStringLiteral("Invalid query"));
        if (!keys.contains(key))
            keys.append(key);
    }
    if (keys.isEmpty())
        return fail(QStringLiteral("Invalid query"));
    // Sorting lower-case keys makes the column order independent of the request, e.g. "Name,GUID"
    // prints GUID first, then Name.
    std::sort(keys.begin(), keys.end());
    Console::writeLines(table(keys));
    return 0;
}

} // namespace WmicTool
