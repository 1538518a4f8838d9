#pragma once

#include <QString>
#include <QVector>

// The names the proxy refuses, one pattern a line ('#' starts a comment):
//   ads.*        names beginning with "ads."
//   *.local      names ending in ".local"
//   *track*      names containing "track"
//   =example.com example.com only
//   example.com  example.com and every name below it
// Names and patterns are compared without regard to letter case.
class BlockList
{
public:
    // False when the file cannot be read; an empty path gives an empty list.
    bool load(const QString& path);

    // The pattern that blocks name (as written in the list), or an empty text.
    QString match(const QString& name) const;
    int size() const { return m_rules.size(); }

private:
    enum class Kind { Prefix, Suffix, Contains, Exact, Domain };
    struct Rule
    {
        Kind kind;
        QString text;
        QString pattern;
    };

    static Rule ruleOf(const QString& pattern);
    static bool matches(const Rule& rule, const QString& name);

    QVector<Rule> m_rules;
};
