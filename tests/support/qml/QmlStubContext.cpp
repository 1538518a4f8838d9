/*
 * Loads each stub QML file in a folder as an object owned by the engine, and publishes it as a
 * root-context property named after its file with the first letter in lower case. Files named in
 * stubOrder are created first and in that order; ServerModel.qml is left out.
 */
#include "QmlStubContext.h"

#include "ServerListFilter.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QUrl>
#include <QtDebug>
#include <QtQml>

namespace {
// ModernUiSettings first: the theme stand-in follows its dark mode.
const QStringList stubOrder = {"ModernUiSettings", "NStyle"};

QString contextName(const QString& fileBase)
{
    // E.g. "ModernUiSettings" gives "modernUiSettings"; an empty base name stays empty.
    return fileBase.left(1).toLower() + fileBase.mid(1);
}
} // namespace

bool QmlStubContext::install(QQmlEngine* engine, const QString& stubFolder)
{
    // The pages' own C++ types that need no context object.
    qmlRegisterType<ServerListFilter>("ServerListFilter", 1, 0, "ServerListFilter");
    QStringList files = QDir(stubFolder).entryList({"*.qml"}, QDir::Files, QDir::Name);
    files.removeAll("ServerModel.qml");
    // Walking the order backwards while prepending leaves these files at the front in stubOrder's
    // order. They are prepended even when the folder lacks them, and creating them then fails
    // below.
    for (auto it = stubOrder.crbegin(); it != stubOrder.crend(); ++it) {
        files.removeAll(*it + ".qml");
        files.prepend(*it + ".qml");
    }
    bool allCreated = true;
    for (const QString& file : files) {
        QQmlComponent component(engine, QUrl::fromLocalFile(stubFolder + "/" + file));
        QObject* object = component.create(engine->rootContext());
        // A file that fails is reported and skipped; the remaining files are still published, and
        // the result becomes false.
        if (!object) {
            qWarning() << component.errors();
            allCreated = false;
            continue;
        }
        // With the engine as parent, the object lives as long as the engine and is freed with it.
        object->setParent(engine);
        const QString name = contextName(QFileInfo(file).completeBaseName());
        engine->rootContext()->setContextProperty(name, object);
        // The style stub is also published under the name "theme".
        if (name == "nStyle")
            engine->rootContext()->setContextProperty("theme", object);
    }
    return allCreated;
}
