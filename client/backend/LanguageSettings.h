#pragma once

#include <QObject>
#include <QStringList>
#include <QVector>

// The user interface language: the current code and the languages offered,
// English and every language whose translation file the client ships.
class LanguageSettings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
    Q_PROPERTY(QStringList languageList READ languageList CONSTANT)
    Q_PROPERTY(int languageIndex READ languageIndex WRITE setLanguageIndex NOTIFY languageChanged)

public:
    // translationsFolder holds the "keltra_<code>.qm" files.
    explicit LanguageSettings(const QString& translationsFolder, QObject* parent = nullptr);

    QString language() const { return m_language; }
    void setLanguage(const QString& code);
    QStringList languageList() const;
    // Index of the current code in the list; 0 when it is not there.
    int languageIndex() const;
    void setLanguageIndex(int index);

    // The system language when it is offered, else empty.
    QString defaultLanguage() const;

signals:
    void languageChanged(const QString& code);

private:
    struct Language
    {
        QString displayName;
        QString code;
    };

    void buildList(const QString& translationsFolder);

    QVector<Language> m_languages;
    QString m_language;
};
