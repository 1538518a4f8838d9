/*
 * Serves the lab backend's HTTP endpoints, turning each into an Answer of status, content type and
 * body, which only handleRequest writes out. handleRequest first asks the site's FaultPlan about
 * the request path. A stall waits, while garbage, empty and error replace the answer; otherwise
 * route dispatches on the method and the exact path, or on a path prefix for private accounts.
 * Endpoints that need a token check the Authorization header through hasBearer, and those that
 * take a body read it through readBody with a size cap. Failures share the JSON shape built by
 * failure.
 */
#include "BackendRequestHandler.h"

#include <Poco/Exception.h>
#include <Poco/File.h>
#include <Poco/FileStream.h>
#include <Poco/JSON/Array.h>
#include <Poco/JSON/Object.h>
#include <Poco/JSON/Parser.h>
#include <Poco/Net/HTTPBasicCredentials.h>
#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/Net/HTTPServerResponse.h>
#include <Poco/StreamCopier.h>
#include <Poco/URI.h>
#include <Poco/Util/Application.h>

#include <sstream>

namespace {

using Poco::Net::HTTPServerRequest;
using Poco::Net::HTTPServerResponse;

// Feedback with a log archive of up to 10 MiB fits; anything larger is refused.
const std::streamsize maxBodySize = 16 * 1024 * 1024;
// Prefix of the account route; whatever follows it in the path is taken as the user name.
const std::string privateAccountsPath = "/v3_1/private/accounts/";

std::string toText(const Poco::JSON::Object& object)
{
    std::ostringstream text;
    object.stringify(text);
    return text.str();
}

// Escapes the characters that could end or break a double-quoted XML attribute or element text;
// apostrophes pass unchanged, since every attribute here is written in double quotes.
std::string xmlEscaped(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

void BackendRequestHandler::handleRequest(HTTPServerRequest& request, HTTPServerResponse& response)
{
    const std::string path = Poco::URI(request.getURI()).getPath();
    const FaultPlan::Fault fault = m_site.faults.faultFor(path);
    // A stall only delays the reply: once holdWhileStalled returns, kind is still Stall, which
    // falls to the default case and is routed as usual.
    if (fault.kind == FaultPlan::Kind::Stall)
        m_site.faults.holdWhileStalled(path);

    Answer answer;
    switch (fault.kind) {
    case FaultPlan::Kind::Garbage:
        answer.contentType = "text/plain";
        answer.body = "}{ this is not what you asked for <<<";
        break;
    // Leaves the default Answer: status 200, content type application/json and an empty body.
    case FaultPlan::Kind::Empty:
        break;
    case FaultPlan::Kind::Error:
        // fault.status was checked to lie in 400–599 when the plan was read.
        answer.status = fault.status;
        answer.body = R"({"success":false})";
        break;
    default:
        answer = route(request);
    }

    Poco::Util::Application::instance().logger().information(
        "[LabBackend] " + request.getMethod() + " " + path + " " + std::to_string(answer.status) + " from " +
        request.clientAddress().host().toString());
    // The int status is cast to Poco's enum, which also selects the matching reason phrase.
    response.setStatusAndReason(static_cast<HTTPServerResponse::HTTPStatus>(answer.status));
    response.setContentType(answer.contentType);
    // The content length is set from the body, so even an empty body gives a complete reply.
    response.setContentLength(static_cast<std::streamsize>(answer.body.size()));
    response.send() << answer.body;
}

BackendRequestHandler::Answer BackendRequestHandler::route(HTTPServerRequest& request)
{
    // Matches on the path part only, so query strings do not affect routing; anything unmatched,
    // including a wrong method on a known path, gets 404.
    const std::string path = Poco::URI(request.getURI()).getPath();
    const bool get = request.getMethod() == Poco::Net::HTTPRequest::HTTP_GET;
    const bool post = request.getMethod() == Poco::Net::HTTPRequest::HTTP_POST;

    if (get && path == "/v3/geoip")
        return geoIp(request);
    if (get && path == "/feeds/serverinfo.xml")
        return serverFeed();
    if (get && startsWith(path, privateAccountsPath))
        return privateAccount(request, path.substr(privateAccountsPath.size()));
    if (post && path == "/v3_2/accounts/validate")
        return validateLogin(request);
    if (get && path == "/v3_2/products")
        return products(request);
    if (post && path == "/api/feedback")
        return feedback(request);
    if (get && path == "/updates/Updates.xml")
        return updateList();
    return failure(404, "Not found.");
}

BackendRequestHandler::Answer BackendRequestHandler::geoIp(const HTTPServerRequest& request) const
{
    // ip is the connecting peer's address, while the place fields come from the lab data, so every
    // caller sees the same location.
    const LabData::Place& place = m_site.data.place();
    Poco::JSON::Object data;
    data.set("name", place.name);
    data.set("ip", request.clientAddress().host().toString());
    data.set("city", place.city);
    data.set("iso_code", place.country);
    Poco::JSON::Object reply;
    reply.set("data", data);
    return {200, "application/json", toText(reply)};
}

BackendRequestHandler::Answer BackendRequestHandler::serverFeed() const
{
    Answer answer{200, "application/xml", ""};
    // The override is checked on every request, so a test can create or delete the file while the
    // server runs; its content is served verbatim as XML.
    if (!m_site.feedOverrideFile.empty() && Poco::File(m_site.feedOverrideFile).exists()) {
        Poco::FileInputStream stream(m_site.feedOverrideFile);
        Poco::StreamCopier::copyToString(stream, answer.body);
        return answer;
    }
    std::ostringstream feed;
    feed << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<serverList>\n";
    for (const auto& server : m_site.data.servers()) {
        // Every server is marked visible and up; the text attributes are escaped, and capacity is
        // written unescaped.
        feed << "  <server visible=\"1\" status=\"1\" ip=\"" << xmlEscaped(server.ip) << "\" name=\""
             << xmlEscaped(server.name) << "\" city=\"" << xmlEscaped(server.city) << "\" country=\""
             << xmlEscaped(server.country) << "\" cpu=\"" << xmlEscaped(server.cpu) << "\" capacity=\""
             << server.capacity << "\"/>\n";
    }
    feed << "</serverList>\n";
    answer.body = feed.str();
    return answer;
}

// The installer framework's repository list with the one package of the product.
BackendRequestHandler::Answer BackendRequestHandler::updateList() const
{
    const LabData::Release& release = m_site.data.release();
    std::ostringstream list;
    // The release's size fills both the compressed and the uncompressed size; the header fields
    // are fixed.
    list << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Updates>\n"
         << "  <ApplicationName>{AnyApplication}</ApplicationName>\n"
         << "  <ApplicationVersion>1.0.0</ApplicationVersion>\n"
         << "  <Checksum>false</Checksum>\n"
         << "  <PackageUpdate>\n"
         << "    <Name>" << xmlEscaped(release.package) << "</Name>\n"
         << "    <DisplayName>" << xmlEscaped(release.displayName) << "</DisplayName>\n"
         << "    <Version>" << xmlEscaped(release.version) << "</Version>\n"
         << "    <ReleaseDate>" << xmlEscaped(release.releaseDate) << "</ReleaseDate>\n"
         << "    <UpdateFile CompressedSize=\"" << release.size << "\" UncompressedSize=\"" << release.size
         << "\" OS=\"Any\"/>\n"
         << "  </PackageUpdate>\n"
         << "</Updates>\n";
    return {200, "application/xml", list.str()};
}

BackendRequestHandler::Answer BackendRequestHandler::privateAccount(const HTTPServerRequest& request,
                                                                    const std::string& userName) const
{
    // Checks run in order. No credentials, or a header that is not valid Basic, gives 401
    // Authentication required. A wrong name or password gives 401 Invalid. A path naming a user
    // other than the one who logged in gives 403.
    if (!request.hasCredentials())
        return failure(401, "Authentication required.");
    const LabData::User* user = nullptr;
    try {
        const Poco::Net::HTTPBasicCredentials credentials(request);
        user = m_site.data.authenticate(credentials.getUsername(), credentials.getPassword());
    } catch (const Poco::Exception&) {
        return failure(401, "Authentication required.");
    }
    if (!user)
        return failure(401, "Invalid username or password.");
    std::string decodedName;
    Poco::URI::decode(userName, decodedName);
    if (decodedName != user->name)
        return failure(403, "Access denied.");

    Poco::JSON::Object data;
    // The reply includes the user's key pair and address as stored in the lab data.
    data.set("id", static_cast<Poco::UInt64>(user->id));
    data.set("username", user->name);
    data.set("status", user->status);
    data.set("updated", user->updated);
    data.set("created", user->created);
    data.set("wg_public_key", user->publicKey);
    data.set("wg_private_key", user->privateKey);
    data.set("wg_ip", user->address);
    Poco::JSON::Object reply;
    reply.set("data", data);
    return {200, "application/json", toText(reply)};
}

BackendRequestHandler::Answer BackendRequestHandler::validateLogin(HTTPServerRequest& request) const
{
    // A bad token (401) and an oversized body (413) are refused before parsing; after that the
    // HTTP status is always 200, and the outcome is in success.
    if (!hasBearer(request, m_site.validationToken))
        return failure(401, "Unauthorized.");
    std::string body;
    if (!readBody(request, body))
        return failure(413, "Request too large.");

    std::string name, password;
    try {
        // A body that fails to parse, or whose top level is not an object, lands in the catch;
        // missing fields become empty strings and are passed to authenticate as such.
        const auto object = Poco::JSON::Parser().parse(body).extract<Poco::JSON::Object::Ptr>();
        name = object->optValue<std::string>("username", "");
        password = object->optValue<std::string>("password", "");
    } catch (const Poco::Exception&) {
        return failure(400, "Malformed request.");
    }
    const LabData::User* user = m_site.data.authenticate(name, password);
    Poco::JSON::Object reply;
    if (!user) {
        reply.set("success", false);
        reply.set("message", "Invalid username or password.");
    } else if (user->status == "Disabled") {
        reply.set("success", false);
        reply.set("message", "Your account is disabled.");
    } else {
        reply.set("success", true);
        reply.set("message", "success");
    }
    return {200, "application/json", toText(reply)};
}

BackendRequestHandler::Answer BackendRequestHandler::products(const HTTPServerRequest& request) const
{
    if (!hasBearer(request, m_site.validationToken))
        return failure(401, "Unauthorized.");
    Poco::JSON::Array list;
    for (const auto& product : m_site.data.products()) {
        Poco::JSON::Object item;
        item.set("id", product.id);
        item.set("name", product.name);
        item.set("price", product.price);
        list.add(item);
    }
    Poco::JSON::Object reply;
    reply.set("data", list);
    return {200, "application/json", toText(reply)};
}

BackendRequestHandler::Answer BackendRequestHandler::feedback(HTTPServerRequest& request)
{
    if (!hasBearer(request, m_site.feedbackToken))
        return failure(401, "Unauthorized.");
    std::string body;
    if (!readBody(request, body))
        return failure(413, "Request too large.");
    try {
        // store throws a Poco exception on a body that does not parse as the given content type,
        // and its text goes back in the 400 message; by then the raw body is already in the
        // folder.
        m_site.feedback.store(request.getContentType(), body);
    } catch (const Poco::Exception& error) {
        return failure(400, "Malformed form data: " + error.displayText());
    }
    Poco::JSON::Object reply;
    reply.set("success", true);
    reply.set("message", "Thank you for your feedback.");
    return {200, "application/json", toText(reply)};
}

bool BackendRequestHandler::hasBearer(const HTTPServerRequest& request, const std::string& token)
{
    // An empty configured token never matches, which turns the endpoint off instead of accepting a
    // bare "Bearer ".
    return !token.empty() && request.get("Authorization", "") == "Bearer " + token;
}

bool BackendRequestHandler::readBody(HTTPServerRequest& request, std::string& body)
{
    // A declared length over the cap is refused before reading; bodies without a length, or with a
    // false one, are still stopped by the running count below.
    if (request.hasContentLength() && request.getContentLength() > maxBodySize)
        return false;
    std::istream& stream = request.stream();
    char chunk[65536];
    // read fails on the last, short chunk, so gcount is checked too; e.g. a 70000-byte body reads
    // 65536 bytes, then 4464 bytes with read returning false.
    while (stream.read(chunk, sizeof chunk) || stream.gcount() > 0) {
        body.append(chunk, static_cast<size_t>(stream.gcount()));
        if (static_cast<std::streamsize>(body.size()) > maxBodySize)
            return false;
    }
    return true;
}

// Every failure made by the handler has this shape: success false plus the message, sent with the
// given status.
BackendRequestHandler::Answer BackendRequestHandler::failure(int status, const std::string& message)
{
    Poco::JSON::Object reply;
    reply.set("success", false);
    reply.set("message", message);
    return {status, "application/json", toText(reply)};
}
