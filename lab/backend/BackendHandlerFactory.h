#pragma once

#include "BackendRequestHandler.h"

#include <Poco/Net/HTTPRequestHandlerFactory.h>

// One handler object per request, all over the same site.
class BackendHandlerFactory : public Poco::Net::HTTPRequestHandlerFactory
{
public:
    explicit BackendHandlerFactory(BackendSite& site) : m_site(site) {}

    Poco::Net::HTTPRequestHandler* createRequestHandler(const Poco::Net::HTTPServerRequest&) override
    {
        return new BackendRequestHandler(m_site);
    }

private:
    BackendSite& m_site;
};
