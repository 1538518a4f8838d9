/*
 * Loads pattern lines into rules and answers which rule, if any, blocks a name. load strips
 * comments and time ranges, lowers each pattern and converts it with ruleOf. match lowers the
 * queried name and returns the first matching rule in file order.
 */
#include "BlockList.h"

#include <QFile>
#include <QTextStream>

bool BlockList::load(const QString& path)
{
    // Clearing first means a failed or empty reload leaves no old rules behind.
    m_rules.clear();
    if (path.isEmpty())
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    while (!stream.atEnd()) {
        QString line = stream.readLine();
        const int comment = line.indexOf(QLatin1Char('#'));
        if (comment >= 0)
            line.truncate(comment);
        // A time range ("@work") may follow a pattern; this proxy blocks at all times.
        const QString pattern = line.section(QLatin1Char('@'), 0, 0).trimmed().toLower();
        if (!pattern.isEmpty())
            m_rules.append(ruleOf(pattern));
    }
    return true;
}

BlockList::Rule BlockList::ruleOf(const QString& pattern)
{
    const bool leadingStar = pattern.startsWith(QLatin1Char('*'));
    const bool trailingStar = pattern.endsWith(QLatin1Char('*'));
    // The size check keeps a lone "*" out of this branch: it becomes a Suffix with empty text,
    // which endsWith matches for every name.
    if (leadingStar && trailingStar && pattern.size() > 1)
        return {Kind::Contains, pattern.mid(1, pattern.size() - 2), pattern};
    if (leadingStar)
        return {Kind::Suffix, pattern.mid(1), pattern};
    if (trailingStar)
        return {Kind::Prefix, pattern.left(pattern.size() - 1), pattern};
    if (pattern.startsWith(QLatin1Char('=')))
        return {Kind::Exact, pattern.mid(1), pattern};
    return {Kind::Domain, pattern, pattern};
}

bool BlockList::matches(const Rule& rule, const QString& name)
{
    switch (rule.kind) {
    case Kind::Prefix:
        return name.startsWith(rule.text);
    case Kind::Suffix:
        return name.endsWith(rule.text);
    case Kind::Contains:
        return name.contains(rule.text);
    case Kind::Exact:
        return name == rule.text;
    case Kind::Domain:
        // Matches the name itself or any name under it after a dot, so "example.com" blocks
        // "a.example.com" but not "badexample.com".
        return name == rule.text || name.endsWith(QLatin1Char('.') + rule.text);
    }
    return false;
}

QString BlockList::match(const QString& name) const
{
    // Rule text was lowered in load, so lowering the name here makes the comparison
    // case-insensitive.
    const QString lower = name.toLower();
    for (const Rule& rule : m_rules) {
        if (matches(rule, lower))
            return rule.pattern;
    }
    return QString();
}
