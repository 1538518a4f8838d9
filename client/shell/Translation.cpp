/*
 * Keeps at most one QTranslator installed in the application. apply removes the current one and
 * then loads and installs the one for a language; the destructor removes it again.
 */
#include "Translation.h"

#include "Brand.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTranslator>

Translation::Translation(const QString& folder, QObject* parent) : QObject(parent), m_folder(folder)
{
    setObjectName(QStringLiteral("Application"));
}

Translation::~Translation()
{
    remove();
}

bool Translation::apply(const QString& language)
{
    // Removal comes first, so a failed apply leaves the sources' English, not the previous
    // language.
    remove();
    if (language.isEmpty() || language == QLatin1String("en"))
        return true;
    auto* translator = new QTranslator(this);
    if (!translator->load(filePath(language)) || !QCoreApplication::installTranslator(translator)) {
        qWarning().noquote() << objectName() +
                                    QStringLiteral(": Can't install translator for language: '%1' from '%2'")
                                        .arg(language, m_folder);
        // The failed translator was never stored in m_translator, so it is deleted here.
        delete translator;
        return false;
    }
    m_translator = translator;
    return true;
}

QString Translation::filePath(const QString& language) const
{
    // Example: folder "/opt/app/translations" and language "de" give that folder, "/", the brand's
    // pattern filled with "de", and ".qm".
    return m_folder + QLatin1Char('/') + Brand::translationFilePattern().arg(language) +
           QStringLiteral(".qm");
}

QString Translation::defaultFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
}

void Translation::remove()
{
    if (!m_translator)
        return;
    // The translator is uninstalled before it is deleted, so the application never keeps a
    // dangling one.
    QCoreApplication::removeTranslator(m_translator);
    delete m_translator;
    m_translator = nullptr;
}
