/*
 * Builds each backend request from the deployment's hosts, tags it with its Request kind and sends
 * it through a fresh QNetworkAccessManager, with a time-out and a size limit attached to the
 * reply. Every reply returns to onFinished, which reads the kind back and routes it. Login and
 * feedback go through NetworkApiReply to a text signal. The other kinds go through handleError or
 * handleReply to their typed signals. stop() blocks new server list, geo IP and WireGuard account
 * requests; login and feedback still go out.
 */
#include "NetworkApi.h"

#include "BackendTrust.h"
#include "Brand.h"
#include "FeedbackForm.h"
#include "GeneralSettings.h"
#include "Logger.h"
#include "NetworkAccess.h"
#include "NetworkApiReply.h"
#include "NetworkReplyLimit.h"
#include "NetworkReplyTimeout.h"
#include "ServerListFeed.h"
#include "ServerLookup.h"
#include "SysInfo.h"
#include "Utils.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QHttpMultiPart>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>

namespace {

// The feedback description is cut to this many characters before it is both logged and sent.
const int feedbackMessageLimit = 10000;
// Only this much of the title reaches the log; the form gets the whole title, simplified.
const int feedbackTitleLogLimit = 50;

} // namespace

NetworkApi::NetworkApi(const Deployment& deployment, QObject* parent)
    : QObject(parent), m_deployment(deployment), m_tls(BackendTrust::backendConfiguration(deployment)),
      m_replyTimeoutMs(NetworkReplyTimeout::defaultTimeoutMs)
{
    setObjectName(QStringLiteral("NetworkApi"));
    // Registered so these types can travel through queued signal connections and QVariants.
    qRegisterMetaType<Servers>("Servers");
    qRegisterMetaType<ServerData>("ServerData");
    qRegisterMetaType<WireGuardAccount>("WireGuardAccount");
}

// --- Addresses

QString NetworkApi::hostPart(const QString& host) const
{
    // Lower case, as QUrl gives it back in the reply and the error texts.
    const quint16 port = m_deployment.port();
    // For example, host "Api.Host" on port 8443 gives "api.host:8443", and on port 443 just
    // "api.host".
    return port == 443 ? host.toLower() : host.toLower() + QLatin1Char(':') + QString::number(port);
}

QString NetworkApi::hostUrl(const QString& host) const
{
    return QStringLiteral("%1%2").arg(QStringLiteral("https://"), hostPart(host));
}

QString NetworkApi::serverListUrl() const
{
    const QString brandFeed = Brand::currentTraits().serverListFeedFile;
    // An empty feed file in the brand's traits means the default feed path is used.
    const QString path = brandFeed.isEmpty() ? QStringLiteral("/feeds/serverinfo.xml") : brandFeed;
    return hostUrl(m_deployment.dataHost()) + path;
}

QString NetworkApi::geoIpUrl() const
{
    return hostUrl(m_deployment.dataHost()) + QStringLiteral("/v3/geoip");
}

QString NetworkApi::privateAccountsUrl() const
{
    return hostUrl(m_deployment.dataHost()) + QStringLiteral("/v3_1/private/accounts");
}

QString NetworkApi::accountUrl(const QString& endpoint) const
{
    return hostUrl(m_deployment.accountHost()) + QStringLiteral("/v3_2/") + endpoint;
}

QString NetworkApi::feedbackUrl() const
{
    return hostUrl(m_deployment.feedbackHost()) + QStringLiteral("/api/feedback");
}

// --- Requests

void NetworkApi::doRequests()
{
    requestServerList();
    requestCurrentIpAddress();
}

void NetworkApi::requestServerList()
{
    // After stop() nothing is sent, so no requestServerListFinished follows this call.
    if (m_stopped)
        return;
    send(makeRequest(serverListUrl(), Request::ServerList), Method::Get);
}

void NetworkApi::requestCurrentIpAddress()
{
    if (m_stopped)
        return;
    QNetworkRequest request = makeRequest(geoIpUrl(), Request::GeoIp);
    setJsonHeaders(request);
    send(request, Method::Get);
}

void NetworkApi::requestWireGuardAccount(const QString& userName, const QString& password)
{
    if (m_stopped)
        return;
    logInfo(QStringLiteral("Request wireguard data"));
    // The user name is one path segment: a "/", "?" or "#" in it must not reach
    // another resource.
    const QString url =
        privateAccountsUrl() + QLatin1Char('/') + QString::fromUtf8(QUrl::toPercentEncoding(userName));
    QNetworkRequest request = makeRequest(url, Request::WireGuardAccount);
    // The credentials use the raw user name, not the encoded one; Basic authentication carries
    // "user:password" in Base64.
    const QByteArray credentials = QStringLiteral("%1:%2").arg(userName, password).toUtf8().toBase64();
    request.setRawHeader("Authorization", "Basic " + credentials);
    setJsonHeaders(request);
    send(request, Method::Get);
}

// Unlike the requests above, this one does not check stop().
void NetworkApi::api2Login(const QString& login, const QString& password)
{
    QNetworkRequest request = makeRequest(accountUrl(QStringLiteral("accounts/validate")), Request::Login);
    request.setRawHeader("Authorization", "Bearer " + m_deployment.validationToken().toUtf8());
    setJsonHeaders(request);
    send(request, Method::Post,
         Utils::toJson({{QStringLiteral("username"), login}, {QStringLiteral("password"), password}}));
}

void NetworkApi::api2RequestFeedback(int feedbackType, const QString& title, const QString& message,
                                     const QString& replyTo, bool attachLogs)
{
    const QString cutMessage = message.left(feedbackMessageLimit);
    logInfo(QStringLiteral("Feedback type: %1, title: '%2', replyTo: '%3', message: '%4', attach logs: '%5'")
                .arg(feedbackType)
                .arg(title.left(feedbackTitleLogLimit), replyTo.simplified(), cutMessage,
                     Utils::boolText(attachLogs)));

    // Supplies the app version and OS name fields of the form.
    const SysInfo sysInfo;
    FeedbackForm form;
    form.addField(QStringLiteral("type"), QString::number(feedbackType));
    form.addField(QStringLiteral("title"), title.simplified());
    form.addField(QStringLiteral("description"), cutMessage.simplified());
    form.addField(QStringLiteral("replyTo"), replyTo.simplified());
    form.addField(QStringLiteral("appVersion"), sysInfo.appVersion());
    form.addField(QStringLiteral("osName"), sysInfo.osName());
    form.addField(QStringLiteral("rebrandBaseName"), Brand::id());
    form.addField(QStringLiteral("timestamp"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    // this-> is needed because the bool parameter attachLogs hides the member function of the same
    // name.
    if (attachLogs)
        this->attachLogs(form);

    QNetworkRequest request = makeRequest(feedbackUrl(), Request::Feedback);
    request.setRawHeader("Authorization", "Bearer " + m_deployment.feedbackToken().toUtf8());
    // The multipart body goes to sendMultipart, which parents it to the reply so it lives through
    // the upload.
    sendMultipart(request, form.release());
}

void NetworkApi::attachLogs(FeedbackForm& form)
{
    // With no maker set, the report goes without logs and no settings snapshot is written.
    if (!m_makeLogArchive)
        return;
    // A time-stamped settings file in the temp folder, to go into the archive next to the log
    // folder.
    const QString snapshot =
        QDir::tempPath() +
        QStringLiteral("/%1_config_%2.ini")
            .arg(Brand::id(), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss")));
    QStringList extraFiles;
    // When the export fails, the archive still carries the log folder.
    if (GeneralSettings::instance()->exportSettings(snapshot))
        extraFiles.append(snapshot);
    else
        logWarning(QStringLiteral("Can't save settings to file!"));

    QString archivePath;
    // archivePath stays empty when no archive could be written; the owner keeps the archive and
    // the snapshot on disk.
    QObject* archiveOwner = m_makeLogArchive({Logger::instance()->logFolder()}, extraFiles, &archivePath);
    form.addLogArchive(archivePath, archiveOwner);
}

QNetworkRequest NetworkApi::makeRequest(const QString& url, Request kind) const
{
    // Braces keep this from parsing as a function declaration.
    QNetworkRequest request{QUrl(url)};
    request.setSslConfiguration(m_tls);
    // All kinds share onFinished, so the kind rides on the request in the User attribute and
    // requestOf reads it back.
    request.setAttribute(QNetworkRequest::User, int(kind));
    return request;
}

NetworkApi::Request NetworkApi::requestOf(const QNetworkReply* reply)
{
    // A request without the attribute reads as 0, which is ServerList.
    return Request(reply->request().attribute(QNetworkRequest::User).toInt());
}

void NetworkApi::setJsonHeaders(QNetworkRequest& request) const
{
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Content-Type", "application/json");
}

void NetworkApi::send(const QNetworkRequest& request, Method method, const QByteArray& body)
{
    // One manager per request, owned by this; onFinished deletes it together with its reply.
    auto* manager = NetworkAccess::createManager(this);
    connect(manager, &QNetworkAccessManager::finished, this, &NetworkApi::onFinished);
    // Any method other than Get posts body.
    watch(method == Method::Get ? manager->get(request) : manager->post(request, body));
}

void NetworkApi::sendMultipart(const QNetworkRequest& request, QHttpMultiPart* body)
{
    auto* manager = NetworkAccess::createManager(this);
    connect(manager, &QNetworkAccessManager::finished, this, &NetworkApi::onFinished);
    // Parented to the reply, the body lives through the upload and is deleted with the reply.
    body->setParent(watch(manager->post(request, body)));
}

QNetworkReply* NetworkApi::watch(QNetworkReply* reply)
{
    // The time-out is NetworkReplyTimeout's default unless setReplyTimeout changed it.
    new NetworkReplyTimeout(reply, m_replyTimeoutMs);
    new NetworkReplyLimit(reply);
    return reply;
}

// --- Replies

void NetworkApi::onFinished(QNetworkReply* reply)
{
    // A reply over the size limit counts as cancelled: its body is not read, and the error text is
    // "Reply too large".
    const bool refused = NetworkReplyLimit::isExceeded(reply);
    const QByteArray body = refused ? QByteArray() : reply->readAll();
    const Request kind = requestOf(reply);
    const QString name = requestName(reply->url().toString());
    const int errorCode = refused ? QNetworkReply::OperationCanceledError : reply->error();
    const QString errorText = refused ? QStringLiteral("Reply too large") : reply->errorString();

    // Login and feedback take their errors through NetworkApiReply, which also reads error bodies,
    // so they skip handleError.
    if (kind == Request::Login || kind == Request::Feedback) {
        logInfo(QStringLiteral("'%1' finished").arg(name));
        const NetworkApiReply apiReply(body, errorCode, errorText);
        if (kind == Request::Feedback)
            emit requestFeedbackFinished(apiReply.errorMessage());
        else
            emit requestLoginFinished(apiReply.errorMessage());
    } else {
        // Geo IP and server list replies are logged by their handlers or by handleError instead.
        if (kind != Request::GeoIp && kind != Request::ServerList)
            logInfo(QStringLiteral("'%1' finished").arg(name));
        // Error texts can carry the request URL, so the backend's addresses are scrubbed before
        // logging.
        if (errorCode != QNetworkReply::NoError)
            handleError(kind, name, errorCode, scrubErrorText(errorText));
        else
            handleReply(kind, name, body);
    }
    // Deleted later because this slot runs inside the manager's finished signal for this reply.
    reply->deleteLater();
    // The manager made for this request goes with its reply.
    if (reply->manager() && reply->manager()->parent() == this)
        reply->manager()->deleteLater();
}

void NetworkApi::handleError(Request kind, const QString& name, int code, const QString& errorText)
{
    logWarning(QStringLiteral("'%1', error: %2 (code: %3)").arg(name, errorText, QString::number(code)));
    // Geo IP, server list and WireGuard listeners still get their signal, with an empty value,
    // when the request fails.
    switch (kind) {
    case Request::GeoIp:
        emit requestCurrentIpAddressFinished(ServerData());
        break;
    case Request::ServerList:
        emit requestServerListFinished(Servers());
        break;
    case Request::WireGuardAccount:
        emit apiRequestWireGuardAccountFinished(WireGuardAccount());
        break;
    default:
        logInfo(QStringLiteral("API Request URL: %1").arg(name));
        break;
    }
}

void NetworkApi::handleReply(Request kind, const QString& name, const QByteArray& body)
{
    switch (kind) {
    case Request::GeoIp:
        handleGeoIp(name, body);
        break;
    case Request::ServerList:
        handleServerList(name, body);
        break;
    case Request::WireGuardAccount:
        emit apiRequestWireGuardAccountFinished(WireGuardAccount::fromReply(body));
        break;
    case Request::TariffPlans:
        handleTariffPlans(body);
        break;
    default:
        logInfo(QStringLiteral("'%1' finished").arg(name));
        break;
    }
}

void NetworkApi::handleGeoIp(const QString& name, const QByteArray& body)
{
    // A body without a "data" object leaves every field of the location empty.
    const QJsonObject data =
        Utils::parseJson(body, QStringLiteral("Location")).object().value(QLatin1String("data")).toObject();
    ServerData location;
    location.name = data.value(QLatin1String("name")).toString();
    location.ip = data.value(QLatin1String("ip")).toString();
    location.city = data.value(QLatin1String("city")).toString();
    location.countryCode = data.value(QLatin1String("iso_code")).toString();
    logInfo(QStringLiteral("Request '%1', IP: %2 (%3)").arg(name, location.ip, location.countryCode));
    emit requestCurrentIpAddressFinished(location);
}

void NetworkApi::handleServerList(const QString& name, const QByteArray& body)
{
    m_servers = parseServerList(QString::fromUtf8(body));
    QSet<QString> countries;
    // Codes are lowered so "DE" and "de" count as one country.
    for (const Server& server : qAsConst(m_servers))
        countries.insert(server.countryCode.toLower());
    logInfo(QStringLiteral("Request '%1', %2 servers in %3 countries")
                .arg(name)
                .arg(m_servers.size())
                .arg(countries.size()));
    // The list is also kept in m_servers for servers().
    emit requestServerListFinished(m_servers);
}

void NetworkApi::handleTariffPlans(const QByteArray& body)
{
    // Each reply replaces the whole list, and the names go out in the same order.
    m_tariffPlans = TariffPlan::listFromReply(body);
    QStringList names;
    for (const TariffPlan& plan : qAsConst(m_tariffPlans))
        names.append(plan.name);
    emit requestTariffPlansItemsFinished(names);
}

// --- Helpers

QString NetworkApi::requestName(const QString& url) const
{
    // Entries are tried in order as substrings of the URL, and the first one found wins; the login
    // entry is its full URL, host included.
    const QList<QPair<QString, QString>> names = {
        {QStringLiteral("/v3/geoip"), QStringLiteral("GEO IP")},
        {QStringLiteral("/feeds/serverinfo.xml"), QStringLiteral("Serverlist")},
        {QStringLiteral("/feedback"), QStringLiteral("Feedback")},
        {QStringLiteral("/v3_1/accounts"), QStringLiteral("Account")},
        {QStringLiteral("/v3_1/private/accounts"), QStringLiteral("Accounts")},
        {accountUrl(QStringLiteral("accounts/validate")), QStringLiteral("Login")},
        {QStringLiteral("/products"), QStringLiteral("Tariff plans")},
    };
    for (const auto& entry : names) {
        if (url.contains(entry.first))
            return entry.second;
    }
    // Unknown URLs are logged as "***" rather than in full.
    return QStringLiteral("***");
}

QString NetworkApi::scrubErrorText(const QString& text) const
{
    if (text.isEmpty())
        return text;
    QString scrubbed = text;
    // The login URL is replaced whole first: once the scheme and hosts below are removed, it would
    // no longer match.
    scrubbed.replace(accountUrl(QStringLiteral("accounts/validate")), QStringLiteral("API LOGIN URL"));
    scrubbed.remove(QStringLiteral("https://"));
    scrubbed.remove(QStringLiteral("http://"));
    for (const QString& host :
         {m_deployment.feedbackHost(), m_deployment.dataHost(), m_deployment.accountHost()}) {
        // hostPart removes the host together with its port; the bare lowered host catches mentions
        // without the port.
        scrubbed.remove(hostPart(host));
        scrubbed.remove(host.toLower());
    }
    // The removals leave runs of spaces; for example "a   b" becomes "a  b" after one pass and "a
    // b" after the next.
    while (scrubbed.contains(QStringLiteral("  ")))
        scrubbed.replace(QStringLiteral("  "), QStringLiteral(" "));
    return scrubbed;
}

QString NetworkApi::priceByTariffName(const QString& name) const
{
    // The first plan with this name wins; an unknown name gives an empty price.
    for (const TariffPlan& plan : m_tariffPlans) {
        if (plan.name == name)
            return plan.price;
    }
    return QString();
}

int NetworkApi::tariffIdByTariffName(const QString& name) const
{
    for (const TariffPlan& plan : m_tariffPlans) {
        if (plan.name == name)
            return plan.id;
    }
    // 0 when no plan has this name.
    return 0;
}

bool NetworkApi::successMessage(const QString& message) const
{
    // The backend reports success either with no message at all or with the message "success".
    return message.isEmpty() || message == QLatin1String("success");
}

void NetworkApi::clearTariffPlans()
{
    m_tariffPlans.clear();
    // The empty list tells listeners that there are no plans any more.
    emit requestTariffPlansItemsFinished(QStringList());
}

void NetworkApi::logInfo(const QString& message) const
{
    // Each line is prefixed with the object name, "NetworkApi".
    qInfo().noquote() << objectName() + QStringLiteral(": ") + message;
}

void NetworkApi::logWarning(const QString& message) const
{
    qWarning().noquote() << objectName() + QStringLiteral(": ") + message;
}
