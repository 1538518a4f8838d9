// Server list page with 10 000 servers: time from a keystroke in the search field
// to the next rendered frame, and frame time while scrolling. Runs the real page
// over the stand-in models (tests/qml/stubs), whose search is JavaScript; the
// client's own models answer in C++. Run by hand: QT_QPA_PLATFORM=offscreen.
#include "Median.h"
#include "QmlStubContext.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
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
    QQmlEngine engine;
    QmlStubContext::install(&engine, QStringLiteral(QML_STUB_FOLDER));
    auto* model = engine.rootContext()->contextProperty("recomendedServersModel").value<QObject*>();
    model->setProperty("serverCount", 10000);

    QQmlComponent component(&engine, QUrl::fromLocalFile(QStringLiteral(QML_PAGE_FOLDER "/ServerListPage.qml")));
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
    const QStringList typing = {"d", "de", "de-", "de-f", "de-fr", "de-fra", "de-fr", "de-f", "de-", "de", "d", ""};
    QVector<qint64> filterFrames;
    for (int round = 0; round < 5; ++round)
        for (const QString& text : typing)
            filterFrames << timeToNextFrame(window, [&] { search->setProperty("text", text); });

    QObject* list = page->findChild<QObject*>("serverList");
    QVector<qint64> scrollFrames;
    for (int step = 1; step <= 300; ++step)
        scrollFrames << timeToNextFrame(window, [&] { list->setProperty("contentY", step * 120.0); });

    printf("server list, 10000 servers: keystroke to frame median %.1f ms (%d samples), "
           "scroll frame median %.1f ms (%d frames)\n",
           median(filterFrames) / 1000.0, filterFrames.size(), median(scrollFrames) / 1000.0, scrollFrames.size());
    return 0;
}
