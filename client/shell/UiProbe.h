#pragma once

#include <QJsonObject>
#include <QLocalServer>
#include <QObject>

#include <memory>

class QLocalSocket;
class QQuickItem;

// A read-only look into the running pages for the tests that drive the client
// as a person does: they click and type with real input events and ask the probe
// where an item is and what it shows. It answers one JSON line per request line
// on a local socket that only this user may open, and exists only when the
// environment names that socket (ORVANE_UI_PROBE); it never changes the pages.
//
// A request: {"objectName"|"text"|"accessibleName": VALUE, "contains": BOOL,
// "property": NAME, "within": OBJECT NAME}. The first visible item inside a visible window that matches
// (text and accessible name exactly, or anywhere in them with "contains") is answered
// with {"found": true, "x", "y" (its centre on the screen, in pixels), "width",
// "height", "value" (the property, when one was asked), "matches" (how many
// items matched)}; {"found": false} when none does. With "within" only the
// items inside the shown item of that object name count.
class UiProbe : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* EnvironmentVariable = "ORVANE_UI_PROBE";

    // The probe the environment asks for; null when it asks for none or the
    // socket cannot be opened (logged).
    static std::unique_ptr<UiProbe> fromEnvironment();

    explicit UiProbe(QObject* parent = nullptr);
    bool listen(const QString& socketName);

    static QJsonObject answer(const QJsonObject& request);

private:
    void onNewConnection();
    void onReadyRead(QLocalSocket* socket);

    QLocalServer m_server;
};
