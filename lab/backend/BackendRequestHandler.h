#pragma once

#include "BackendSite.h"

#include <Poco/Net/HTTPRequestHandler.h>

#include <string>

// Answers one request to the lab backend: geo IP, the server feed, the private
// account of a user, login validation, products, feedback uploads and the
// update list of the maintenance tool.
class BackendRequestHandler : public Poco::Net::HTTPRequestHandler
{
public:
    explicit BackendRequestHandler(BackendSite& site) : m_site(site) {}

    void handleRequest(Poco::Net::HTTPServerRequest& request,
                       Poco::Net::HTTPServerResponse& response) override;

private:
    struct Answer
    {
        int status = 200;
        std::string contentType = "application/json";
        std::string body;
    };

    Answer route(Poco::Net::HTTPServerRequest& request);
    Answer geoIp(const Poco::Net::HTTPServerRequest& request) const;
    Answer serverFeed() const;
    Answer updateList() const;
    Answer privateAccount(const Poco::Net::HTTPServerRequest& request, const std::string& userName) const;
    Answer validateLogin(Poco::Net::HTTPServerRequest& request) const;
    Answer products(const Poco::Net::HTTPServerRequest& request) const;
    Answer feedback(Poco::Net::HTTPServerRequest& request);

    static bool hasBearer(const Poco::Net::HTTPServerRequest& request, const std::string& token);
    // The request body, at most maxBodySize bytes; false when it is larger.
    static bool readBody(Poco::Net::HTTPServerRequest& request, std::string& body);
    static Answer failure(int status, const std::string& message);

    BackendSite& m_site;
};
