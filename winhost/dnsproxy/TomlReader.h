#pragma once

#include <QString>
#include <QVariantMap>

// Reads the part of TOML that the proxy's configuration uses: comments, tables
// ("[a]", "[a.'b-c']"), and keys with strings, integers, booleans and arrays of
// those (an array may span lines). Values are keyed by their dotted path,
// "blocked_names.log_file"; quotes around table name parts are dropped.
class TomlReader
{
public:
    // False, with a message naming the line, when the file cannot be read or parsed.
    bool read(const QString& path, QVariantMap* values, QString* error) const;

private:
    static QString withoutComment(const QString& line);
    static bool parseValue(const QString& text, QVariant* value);
    static bool parseString(const QString& text, QString* value);
    static QStringList splitArray(const QString& inner);
    static int bracketBalance(const QString& text);
};
