#pragma once

#include "Deployment.h"
#include "Server.h"
#include "ServerData.h"
#include "TariffPlan.h"
#include "WireGuardAccount.h"

#include <QNetworkRequest>
#include <QObject>
#include <QSslConfiguration>

#include <functional>

class Account;
class FeedbackForm;
class QHttpMultiPart;
class QNetworkReply;

// The client's only client of the backend: the server list feed, the public
// address (geo IP), login validation, the WireGuard account and feedback.
// Requests are fire-and-forget; each answer comes back as a signal, matched to
// its request by the kind of request it carries.
class NetworkApi : public QObject
{
    Q_OBJECT

public:
    // Makes the log archive of a bug report from the log folders and extra
    // files (the settings snapshot): returns the object that keeps the archive
    // on disk, whose deletion removes it and the extra files, and sets
    // archivePath, or "" when no archive could be written.
    using LogArchiveMaker = std::function<QObject*(const QStringList& folders, const QStringList& extraFiles,
                                                   QString* archivePath)>;

    explicit NetworkApi(const Deployment& deployment = Deployment::current(), QObject* parent = nullptr);

    // Without one, bug reports go without logs.
    void setLogArchiveMaker(LogArchiveMaker maker) { m_makeLogArchive = std::move(maker); }

    void requestWireGuardAccount(const QString& userName, const QString& password);

    Q_INVOKABLE void api2Login(const QString& login, const QString& password);
    Q_INVOKABLE void api2RequestFeedback(int feedbackType, const QString& title, const QString& message,
                                         const QString& replyTo, bool attachLogs);
    // The provider sells through its web site; the client asks for nothing.
    Q_INVOKABLE void api2RequestTariffPlans() {}
    Q_INVOKABLE void api2CreateUser(const QString&, const QString&, const QString&, int) {}
    Q_INVOKABLE QString priceByTariffName(const QString& name) const;
    Q_INVOKABLE int tariffIdByTariffName(const QString& name) const;
    Q_INVOKABLE bool successMessage(const QString& message) const;

    // Ends the automatic requests for the rest of the run; replies in flight still arrive.
    void stop() { m_stopped = true; }
    void clearTariffPlans();

    const Servers& servers() const { return m_servers; }

    // Tests only: the product waits NetworkReplyTimeout::defaultTimeoutMs.
    void setReplyTimeout(int timeoutMs) { m_replyTimeoutMs = timeoutMs; }

    // The request's display name for log lines ("GEO IP", "Login", ... or "***").
    QString requestName(const QString& url) const;
    // The error text without the backend's addresses.
    QString scrubErrorText(const QString& text) const;

    QString serverListUrl() const;
    QString geoIpUrl() const;
    QString privateAccountsUrl() const;
    QString accountUrl(const QString& endpoint) const;
    QString feedbackUrl() const;

public slots:
    void doRequests();
    void requestServerList();
    void requestCurrentIpAddress();
    void onFinished(QNetworkReply* reply);

signals:
    void requestServerListFinished(const Servers& servers);
    // The place the backend sees the client at; all empty after a network error.
    void requestCurrentIpAddressFinished(const ServerData& location);
    void apiRequestWireGuardAccountFinished(const WireGuardAccount& account);
    void requestLoginFinished(const QString& errorMessage);
    void requestFeedbackFinished(const QString& errorMessage);
    void requestTariffPlansItemsFinished(const QStringList& tariffPlanNames);
    // For the user interface; nothing here emits them.
    void accountDataReceived(Account* account);
    void requestCreateUserFinished(const QString& errorMessage);

private:
    enum class Method { Get, Post };
    // What a request asks for; its reply carries it back.
    enum class Request { ServerList, GeoIp, WireGuardAccount, Login, Feedback, TariffPlans };

    void logInfo(const QString& message) const;
    void logWarning(const QString& message) const;
    // The host with the deployment's port unless it is 443.
    QString hostPart(const QString& host) const;
    // "https://" and the host part.
    QString hostUrl(const QString& host) const;
    QNetworkRequest makeRequest(const QString& url, Request kind) const;
    static Request requestOf(const QNetworkReply* reply);
    void setJsonHeaders(QNetworkRequest& request) const;
    void send(const QNetworkRequest& request, Method method, const QByteArray& body = {});
    void sendMultipart(const QNetworkRequest& request, QHttpMultiPart* body);
    QNetworkReply* watch(QNetworkReply* reply);
    // Where the log archive joins a bug report.
    void attachLogs(FeedbackForm& form);

    void handleError(Request kind, const QString& name, int code, const QString& errorText);
    void handleReply(Request kind, const QString& name, const QByteArray& body);
    void handleGeoIp(const QString& name, const QByteArray& body);
    void handleServerList(const QString& name, const QByteArray& body);
    void handleTariffPlans(const QByteArray& body);

    const Deployment m_deployment;
    const QSslConfiguration m_tls;
    bool m_stopped = false;
    int m_replyTimeoutMs;
    Servers m_servers;
    QList<TariffPlan> m_tariffPlans;
    LogArchiveMaker m_makeLogArchive;
};
