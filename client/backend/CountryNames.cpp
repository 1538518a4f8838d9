#include "CountryNames.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

namespace {

// Qt's names run words together in places ("UnitedStates" in some versions);
// splitting at capitals and joining with single spaces evens that out.
QString spacedCountryName(QLocale::Country country)
{
    static const QRegularExpression wordPattern(QStringLiteral("[A-Z][^A-Z]*"));
    QStringList words;
    auto match = wordPattern.globalMatch(QLocale::countryToString(country));
    while (match.hasNext())
        words.append(match.next().captured().simplified());
    return words.join(QLatin1Char(' '));
}

QHash<QString, QString> buildTable()
{
    QHash<QString, QString> table;
    const auto locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyCountry);
    for (const QLocale& locale : locales) {
        // The "C" locale names no country; it must not make "c" a country code.
        if (locale.country() == QLocale::AnyCountry)
            continue;
        const QString key = locale.name().section(QLatin1Char('_'), -1).toLower();
        table.insert(key, spacedCountryName(locale.country()));
    }
    return table;
}

} // namespace

QString countryNameForCode(const QString& code)
{
    static const QHash<QString, QString> table = buildTable();
    return table.value(code.toLower());
}
