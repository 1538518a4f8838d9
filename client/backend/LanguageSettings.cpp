/*
 * Holds the chosen interface language code and the list of languages to offer. The constructor
 * fills the list once: English always, then each other candidate only when its translation file
 * exists in the given folder, keeping the candidate order. The index property maps between that
 * list and the code. Both setters go through setLanguage, which emits languageChanged only on a
 * real change.
 */
#include "LanguageSettings.h"

#include "Brand.h"

#include <QDebug>
#include <QFileInfo>
#include <QLocale>

LanguageSettings::LanguageSettings(const QString& translationsFolder, QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("LanguageSettings"));
    buildList(translationsFolder);
}

void LanguageSettings::buildList(const QString& translationsFolder)
{
    const QVector<Language> candidates{
        {QStringLiteral("English"), QStringLiteral("en")},
        {QStringLiteral("Bahasa Indonesia"), QStringLiteral("id")},
        {QStringLiteral("Bahasa Melayu"), QStringLiteral("my")},
        {QStringLiteral("Español"), QStringLiteral("es")},
        {QStringLiteral("Français"), QStringLiteral("fr")},
        {QStringLiteral("Filipino"), QStringLiteral("ph")},
        {QStringLiteral("Tiếng Việt"), QStringLiteral("vn")},
        {QStringLiteral("Русский"), QStringLiteral("ru")},
        {QStringLiteral("ไทย"), QStringLiteral("th")},
        {QStringLiteral("日本語"), QStringLiteral("jp")},
        {QStringLiteral("简体中文"), QStringLiteral("cn")},
    };
    // English comes first and needs no file, so the list is never empty and index 0 is always
    // English.
    m_languages.append(candidates.first());
    // Only some languages ship; the others are no fault, so one quiet line names them.
    QStringList missing;
    for (int i = 1; i < candidates.size(); ++i) {
        const QString file = translationsFolder + QLatin1Char('/') +
                             Brand::translationFilePattern().arg(candidates.at(i).code) +
                             QStringLiteral(".qm");
        if (QFileInfo::exists(file))
            m_languages.append(candidates.at(i));
        else
            missing.append(candidates.at(i).code);
    }
    if (!missing.isEmpty())
        qDebug().noquote() << objectName() + QStringLiteral(": No translation files in '%1' for: %2")
                                                 .arg(translationsFolder, missing.join(QStringLiteral(", ")));
}

void LanguageSettings::setLanguage(const QString& code)
{
    if (m_language == code)
        return;
    m_language = code;
    emit languageChanged(code);
}

QStringList LanguageSettings::languageList() const
{
    QStringList names;
    for (const Language& language : m_languages)
        names.append(language.displayName);
    return names;
}

int LanguageSettings::languageIndex() const
{
    for (int i = 0; i < m_languages.size(); ++i) {
        if (m_languages.at(i).code == m_language)
            return i;
    }
    // An unset code, or one not offered, maps to 0, English, so a list view always has a valid
    // row.
    return 0;
}

void LanguageSettings::setLanguageIndex(int index)
{
    // Out-of-range indexes, such as -1 from an empty selection, are ignored.
    if (index >= 0 && index < m_languages.size())
        setLanguage(m_languages.at(index).code);
}

QString LanguageSettings::defaultLanguage() const
{
    // Only an exact match of the BCP 47 name against a code counts, so "en-US" does not match
    // "en".
    const QString system = QLocale::system().bcp47Name();
    for (const Language& language : m_languages) {
        if (language.code == system)
            return system;
    }
    return QString();
}
