/*
 * Reads a small subset of TOML into a flat map, where keys under a [table] header are stored as
 * table.key. read strips comments from each line with withoutComment and joins lines while an
 * array's brackets stay open. Each value goes to parseValue, which handles arrays (split by
 * splitArray and parsed recursively), single- and double-quoted strings, true/false and integers.
 * Any other value text, or a line without a key, fails with the line number in the error.
 */
#include "TomlReader.h"

#include <QFile>
#include <QTextStream>

bool TomlReader::read(const QString& path, QVariantMap* values, QString* error) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("Unable to read the configuration file [%1]").arg(path);
        return false;
    }
    QTextStream stream(&file);
    // The current header name, in effect until the next header.
    QString table;
    QString pending;
    int lineNumber = 0;
    while (!stream.atEnd()) {
        ++lineNumber;
        // Comments are stripped per physical line before joining, so a '#' inside a multi-line
        // array cuts only that line.
        pending += withoutComment(stream.readLine());
        // An array may go on over the next lines until its brackets close.
        if (bracketBalance(pending) > 0 && pending.contains(QLatin1Char('='))) {
            // The space keeps the last token of one line apart from the first token of the next.
            pending += QLatin1Char(' ');
            continue;
        }
        const QString line = pending.trimmed();
        pending.clear();
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']'))) {
                *error = QStringLiteral("Line %1: unclosed table name").arg(lineNumber);
                return false;
            }
            QString name = line.mid(1, line.size() - 2).trimmed();
            // Quotes are dropped, so ["blocked_names"] and [blocked_names] name the same table.
            name.remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
            table = name;
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        QVariant value;
        // equals <= 0 rejects a line with no '=' and one that starts with it.
        if (equals <= 0 || !parseValue(line.mid(equals + 1).trimmed(), &value)) {
            *error = QStringLiteral("Line %1: cannot read '%2'").arg(lineNumber).arg(line);
            return false;
        }
        const QString key = line.left(equals).trimmed();
        // A key in table x is stored as "x.timeout"; a repeated key overwrites the earlier value.
        values->insert(table.isEmpty() ? key : table + QLatin1Char('.') + key, value);
    }
    return true;
}

// A '#' counts only outside quotes. Inside double quotes a backslash skips the next character, so
// in "a\"#b" the '#' is kept; single quotes have no escapes.
QString TomlReader::withoutComment(const QString& line)
{
    QChar quote;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (!quote.isNull()) {
            if (c == QLatin1Char('\\') && quote == QLatin1Char('"'))
                ++i;
            else if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('#')) {
            return line.left(i);
        }
    }
    return line;
}

// Counts '[' minus ']' outside quotes, e.g. "x = [1, [2" gives 2.
int TomlReader::bracketBalance(const QString& text)
{
    int balance = 0;
    QChar quote;
    for (const QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('[')) {
            ++balance;
        } else if (c == QLatin1Char(']')) {
            --balance;
        }
    }
    return balance;
}

bool TomlReader::parseValue(const QString& text, QVariant* value)
{
    if (text.startsWith(QLatin1Char('['))) {
        // Checked on the joined text, after any continuation lines were appended.
        if (!text.endsWith(QLatin1Char(']')))
            return false;
        QVariantList items;
        for (const QString& item : splitArray(text.mid(1, text.size() - 2))) {
            QVariant itemValue;
            if (!parseValue(item, &itemValue))
                return false;
            items.append(itemValue);
        }
        *value = items;
        return true;
    }
    if (text.startsWith(QLatin1Char('\'')) || text.startsWith(QLatin1Char('"'))) {
        QString string;
        if (!parseString(text, &string))
            return false;
        *value = string;
        return true;
    }
    if (text == QLatin1String("true") || text == QLatin1String("false")) {
        *value = text == QLatin1String("true");
        return true;
    }
    bool isNumber = false;
    // Underscores are removed first, so 1_000 reads as 1000; a sign is accepted, but a fraction
    // such as 1.5 fails.
    const qlonglong number = QString(text).remove(QLatin1Char('_')).toLongLong(&isNumber);
    if (isNumber)
        *value = number;
    return isNumber;
}

bool TomlReader::parseString(const QString& text, QString* value)
{
    const QChar quote = text.at(0);
    // A lone quote character, or text that does not end with the same quote, fails.
    if (text.size() < 2 || !text.endsWith(quote))
        return false;
    const QString inner = text.mid(1, text.size() - 2);
    // Single-quoted strings are literal, with no escapes.
    if (quote == QLatin1Char('\'')) {
        *value = inner;
        return true;
    }
    QString result;
    for (int i = 0; i < inner.size(); ++i) {
        QChar c = inner.at(i);
        if (c == QLatin1Char('\\') && i + 1 < inner.size()) {
            const QChar escaped = inner.at(++i);
            c = escaped == QLatin1Char('n')   ? QLatin1Char('\n')
                : escaped == QLatin1Char('t') ? QLatin1Char('\t')
                                              : escaped;
        }
        result.append(c);
    }
    *value = result;
    return true;
}

QStringList TomlReader::splitArray(const QString& inner)
{
    QStringList items;
    QString current;
    QChar quote;
    int depth = 0;
    for (const QChar c : inner) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('[')) {
            ++depth;
        } else if (c == QLatin1Char(']')) {
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            items.append(current.trimmed());
            current.clear();
            continue;
        }
        current.append(c);
    }
    // A trailing comma leaves an empty remainder that is skipped, so [1, 2,] gives two items; an
    // empty item between commas, as in [1,,2], is kept and then fails in parseValue.
    if (!current.trimmed().isEmpty())
        items.append(current.trimmed());
    return items;
}
