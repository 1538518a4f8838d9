#pragma once

#include <QElapsedTimer>
#include <QJsonObject>
#include <QLocalSocket>
#include <QString>

// A person at the client's window: real mouse and keyboard input on the client's
// display (xdotool), and the client's UI probe to find items and read what they
// show. Items are named by a selector: {"objectName": ...}, {"text": ...} or
// {"accessibleName": ...}, with "contains": true to match a part of the text
// and "within": OBJECT NAME to look inside one item only.
class UiDriver
{
public:
    UiDriver(const QString& displayName, const QString& probeSocket);

    static bool inputToolInstalled();

    // The probe's answer about the first item shown that matches; {"found": false}
    // when none does or the probe does not answer.
    QJsonObject find(const QJsonObject& selector, const QString& property = {});
    bool isShown(const QJsonObject& selector)
    {
        return find(selector).value(QStringLiteral("found")).toBool();
    }
    // A property of the item; invalid when it is not shown.
    QVariant value(const QJsonObject& selector, const QString& property);
    // Waits until the item is shown and stands still, then clicks its centre; never so soon after
    // the last click that the two would make a double click.
    bool click(const QJsonObject& selector, int timeoutMs = 10000);
    // Milliseconds since the last click was sent.
    qint64 sinceLastClick() const { return m_lastClick.elapsed(); }
    // Types into whatever has the keyboard focus.
    bool type(const QString& text);
    // Presses a key by its X name ("Return", "Escape", "ctrl+a").
    bool key(const QString& name);
    // Clicks into the text field and types the text over what it held.
    bool replaceText(const QJsonObject& field, const QString& text);

    static QJsonObject objectName(const QString& name) { return {{QStringLiteral("objectName"), name}}; }
    static QJsonObject text(const QString& text) { return {{QStringLiteral("text"), text}}; }
    // The selector limited to the items inside the one of that object name.
    static QJsonObject within(QJsonObject selector, const QString& objectName)
    {
        selector.insert(QStringLiteral("within"), objectName);
        return selector;
    }
    static QJsonObject accessibleName(const QString& name, bool contains = false)
    {
        return {{QStringLiteral("accessibleName"), name}, {QStringLiteral("contains"), contains}};
    }

private:
    bool connectProbe();
    bool input(const QStringList& arguments);

    QString m_displayName;
    QString m_probeSocket;
    QLocalSocket m_socket;
    QElapsedTimer m_lastClick;
};
