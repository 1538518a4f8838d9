// Server list page with 10 000 servers in 40 countries, every country expanded:
// time from a keystroke in the search field to the next rendered frame, and frame
// time while scrolling. The page runs over the client's own ServerListModel; the
// other context objects are the pages' stand-ins (tests/qml/stubs). Run by hand.
#include "GeneralSettings.h"
#include "GeneratedServers.h"
#include "Median.h"
#include "QmlStubContext.h"
#include "ServerListModel.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {
// Waits for the window's next frame and returns the time it took in microseconds.
qint64 timeToNextFrame(QQuickWindow& window, const std::function<void()>& change)
{
    QEventLoop loop;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    change();
    window.update();
    loop.exec();
    return timer.nsecsElapsed() / 1000;
}
} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QTemporaryDir settingsFolder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
    GeneralSettings settings{GeneralSettings::Context()};
    ServerListModel model(ServerListModel::AllServers, &settings);
    model.createServerList(generatedServers(10000));
    model.expandAll();

    QQmlEngine engine;
    QmlStubContext::install(&engine, QStringLiteral(QML_STUB_FOLDER));
    // The page's first tab shows this model.
    engine.rootContext()->setContextProperty("recomendedServersModel", &model);

    QQmlComponent component(&engine,
                            QUrl::fromLocalFile(QStringLiteral(QML_PAGE_FOLDER "/ServerListPage.qml")));
    auto* page = qobject_cast<QQuickItem*>(component.create());
    if (!page) {
        fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    QQuickWindow window;
    window.resize(540, 812);
    page->setParentItem(window.contentItem());
    page->setSize(QSizeF(540, 812));
    window.show();
    timeToNextFrame(window, [] {});

    QObject* search = page->findChild<QObject*>("searchField");
    const QStringList typing = {"d",     "de",   "de-", "de-f", "de-fr", "de-fra",
                                "de-fr", "de-f", "de-", "de",   "d",     ""};
    QVector<qint64> filterFrames;
    for (int round = 0; round < 5; ++round)
        for (const QString& text : typing)
            filterFrames << timeToNextFrame(window, [&] { search->setProperty("text", text); });

    // The search itself: the page filters synchronously when the text changes.
    QVector<qint64> filterOnly;
    for (int round = 0; round < 5; ++round)
        for (const QString& text : typing) {
            QElapsedTimer timer;
            timer.start();
            search->setProperty("text", text);
            filterOnly << timer.nsecsElapsed() / 1000;
        }

    QObject* list = page->findChild<QObject*>("serverList");
    QVector<qint64> scrollFrames;
    for (int step = 1; step <= 300; ++step)
        scrollFrames << timeToNextFrame(window, [&] { list->setProperty("contentY", step * 120.0); });

    printf("server list, 10000 servers (%d rows): keystroke to frame median %.1f ms (%d samples), "
           "of which the search %.1f ms; scroll frame median %.1f ms (%d frames)\n",
           model.rowCount(), median(filterFrames) / 1000.0, filterFrames.size(), median(filterOnly) / 1000.0,
           median(scrollFrames) / 1000.0, scrollFrames.size());
    return 0;
}
