#pragma once

#include <QObject>
#include <QString>

class QTranslator;

// The user interface language of the running program: installs the translation
// file "keltra_<language>.qm" of a folder, replacing the one installed before.
// English is the language of the sources and needs no file.
class Translation : public QObject
{
    Q_OBJECT

public:
    explicit Translation(const QString& folder, QObject* parent = nullptr);
    ~Translation() override;

    // Removes the installed translation, then installs the language's one unless
    // it is empty or "en". False, with a warning, when that file cannot be used.
    bool apply(const QString& language);

    // <application folder>/translations
    static QString defaultFolder();

private:
    void remove();
    QString filePath(const QString& language) const;

    const QString m_folder;
    QTranslator* m_translator = nullptr;
};
