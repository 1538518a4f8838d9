#include "QmlStubContext.h"

#include <QQmlEngine>
#include <QtQuickTest>

// Qt Quick Test runner for the pages' logic: every test file gets a fresh engine
// with the stand-in context objects.
class QmlTestSetup : public QObject
{
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        QmlStubContext::install(engine, QStringLiteral(QML_STUB_FOLDER));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(qmltest, QmlTestSetup)

#include "qmltest.moc"
