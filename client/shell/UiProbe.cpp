/*
 * Serves UI tests over a local socket. Each complete request line is parsed as JSON. answer walks
 * the Quick item trees of the visible top-level windows for matching items that are on screen, and
 * the reply goes back as one compact JSON line. The matcher chooses by objectName first, then
 * text, then accessible name. "within" first narrows the roots to the shown items of that object
 * name. fromEnvironment creates the server only when the environment names a socket.
 */
#include "UiProbe.h"

#include <QDebug>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QQuickItem>
#include <QQuickWindow>

#include <functional>

namespace {

// A test's request line is short; a longer one ends the connection.
constexpr qint64 MaxRequestBytes = 4096;

// The attached Accessible object of QML is a child of its item.
QString accessibleName(const QQuickItem* item)
{
    // The attached object is found among the item's children by class name; an item without one
    // gives the empty name.
    for (const QObject* child : item->children()) {
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0)
            return child->property("name").toString();
    }
    return {};
}

bool textMatches(const QString& text, const QString& wanted, bool contains)
{
    return contains ? text.contains(wanted) : text == wanted;
}

std::function<bool(const QQuickItem*)> matcher(const QJsonObject& request)
{
    const bool contains = request.value(QStringLiteral("contains")).toBool();
    // When a request has several keys, objectName wins over text and text over accessibleName.
    // "contains" affects only text and accessible name.
    if (request.contains(QStringLiteral("objectName"))) {
        const QString name = request.value(QStringLiteral("objectName")).toString();
        return [name](const QQuickItem* item) { return item->objectName() == name; };
    }
    if (request.contains(QStringLiteral("text"))) {
        const QString text = request.value(QStringLiteral("text")).toString();
        return [text, contains](const QQuickItem* item) {
            const QVariant value = item->property("text");
            // Only string-valued text properties count. An item without a text property gives an
            // invalid variant and never matches.
            return value.type() == QVariant::String && textMatches(value.toString(), text, contains);
        };
    }
    // With none of the three keys, or with a line that parsed to an empty object, the name is
    // empty and nothing matches, so the reply is {"found": false}.
    const QString name = request.value(QStringLiteral("accessibleName")).toString();
    return [name, contains](const QQuickItem* item) {
        return !name.isEmpty() && textMatches(accessibleName(item), name, contains);
    };
}

// On screen: visible, not empty, and its centre inside its window.
bool isShown(const QQuickItem* item)
{
    if (!item->isVisible() || item->width() <= 0 || item->height() <= 0 || item->opacity() <= 0)
        return false;
    // The centre is taken in scene coordinates and compared with the window size. Example: a 100
    // by 40 item at scene x 780 in an 800-wide window has its centre at x 830, so it is not shown.
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    const QQuickWindow* window = item->window();
    return centre.x() >= 0 && centre.y() >= 0 && centre.x() < window->width() &&
           centre.y() < window->height();
}

void collectMatches(QQuickItem* item, const std::function<bool(const QQuickItem*)>& matches,
                    QList<QQuickItem*>* found)
{
    // An invisible or transparent item hides its whole subtree, so its children are not searched.
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    // Matches are collected depth first, parent before children and window after window, so
    // found.first() is the first item in that order.
    if (matches(item) && isShown(item))
        found->append(item);
    for (QQuickItem* child : item->childItems())
        collectMatches(child, matches, found);
}

} // namespace

std::unique_ptr<UiProbe> UiProbe::fromEnvironment()
{
    const QString socketName = qEnvironmentVariable(EnvironmentVariable);
    if (socketName.isEmpty())
        return nullptr;
    auto probe = std::make_unique<UiProbe>();
    // A probe that cannot listen is destroyed here, and the caller gets null.
    return probe->listen(socketName) ? std::move(probe) : nullptr;
}

UiProbe::UiProbe(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("UiProbe"));
    // UserAccessOption limits the socket to the user running the client.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &UiProbe::onNewConnection);
}

bool UiProbe::listen(const QString& socketName)
{
    if (m_server.listen(socketName)) {
        qInfo().noquote() << objectName() + QStringLiteral(": Listening on '%1'").arg(socketName);
        return true;
    }
    qWarning().noquote() << objectName() + QStringLiteral(": Cannot listen on '%1': %2")
                                               .arg(socketName, m_server.errorString());
    return false;
}

QJsonObject UiProbe::answer(const QJsonObject& request)
{
    QList<QQuickItem*> roots;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        auto* quickWindow = qobject_cast<QQuickWindow*>(window);
        if (quickWindow && quickWindow->isVisible())
            roots.append(quickWindow->contentItem());
    }
    // Items that others cover still count as shown, so a request can look
    // inside one item only.
    const QString within = request.value(QStringLiteral("within")).toString();
    if (!within.isEmpty()) {
        QList<QQuickItem*> scopes;
        for (QQuickItem* root : qAsConst(roots))
            collectMatches(
                root, [&](const QQuickItem* item) { return item->objectName() == within; }, &scopes);
        // The matched scopes become the new roots. With no shown item of that name there are no
        // roots, and the answer is not found.
        roots = scopes;
    }
    const auto matches = matcher(request);
    QList<QQuickItem*> found;
    for (QQuickItem* root : qAsConst(roots))
        collectMatches(root, matches, &found);
    if (found.isEmpty())
        return {{QStringLiteral("found"), false}};

    const QQuickItem* item = found.first();
    const qreal ratio = item->window()->devicePixelRatio();
    // The centre is in physical pixels. Example: a logical global centre of (100, 50) with ratio
    // 1.5 gives x 150 and y 75. Width and height stay logical.
    const QPointF centre = item->mapToGlobal(QPointF(item->width() / 2, item->height() / 2)) * ratio;
    QJsonObject reply{{QStringLiteral("found"), true},
                      {QStringLiteral("x"), qRound(centre.x())},
                      {QStringLiteral("y"), qRound(centre.y())},
                      {QStringLiteral("width"), item->width()},
                      {QStringLiteral("height"), item->height()},
                      {QStringLiteral("matches"), found.size()}};
    const QString property = request.value(QStringLiteral("property")).toString();
    // The property is read by name. An unknown name gives an invalid variant, which becomes a JSON
    // null.
    if (!property.isEmpty())
        reply.insert(QStringLiteral("value"), QJsonValue::fromVariant(item->property(qPrintable(property))));
    return reply;
}

void UiProbe::onNewConnection()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        // Each socket is deleted once its peer disconnects.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void UiProbe::onReadyRead(QLocalSocket* socket)
{
    // Every complete line is answered in order. A partial line waits for more data.
    while (socket->canReadLine()) {
        const QJsonObject request = QJsonDocument::fromJson(socket->readLine(MaxRequestBytes)).object();
        socket->write(QJsonDocument(answer(request)).toJson(QJsonDocument::Compact) + '\n');
    }
    // A remainder longer than MaxRequestBytes with no newline ends the connection, so buffered
    // input stays bounded.
    if (socket->bytesAvailable() > MaxRequestBytes)
        socket->disconnectFromServer();
}
