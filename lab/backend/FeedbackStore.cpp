/*
 * Stores a feedback upload as files. The raw body is written first, then the form is parsed, and
 * FilePartSaver writes out each file part as HTMLForm meets it; finally a JSON record of the
 * fields and the saved parts is written. Numbers come from a counter behind a mutex, so concurrent
 * uploads never share a file name. The counter starts at zero with each FeedbackStore, so an
 * earlier run's files of the same number are written over.
 */
#include "FeedbackStore.h"

#include <Poco/File.h>
#include <Poco/FileStream.h>
#include <Poco/JSON/Array.h>
#include <Poco/JSON/Object.h>
#include <Poco/Net/HTMLForm.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/MessageHeader.h>
#include <Poco/Net/PartHandler.h>
#include <Poco/Path.h>
#include <Poco/StreamCopier.h>

#include <sstream>

namespace {

void writeFile(const std::string& path, const std::string& content)
{
    Poco::FileOutputStream stream(path);
    stream << content;
}

// Saves each file part beside the upload and lists it.
class FilePartSaver : public Poco::Net::PartHandler
{
public:
    FilePartSaver(std::string pathPrefix) : m_pathPrefix(std::move(pathPrefix)) {}

    void handlePart(const Poco::Net::MessageHeader& header, std::istream& stream) override
    {
        std::string content;
        Poco::StreamCopier::copyToString(stream, content);
        // Parts are numbered from 1 in arrival order, from the count already listed; e.g. the
        // second file part of upload 3 goes to feedback-3-2.bin.
        const std::string path = m_pathPrefix + std::to_string(m_files.size() + 1) + ".bin";
        writeFile(path, content);

        std::string disposition;
        Poco::Net::NameValueCollection parameters;
        // The part's name and filename come from the Content-Disposition parameters; absent ones
        // become empty strings.
        Poco::Net::MessageHeader::splitParameters(header.get("Content-Disposition", ""), disposition,
                                                  parameters);
        Poco::JSON::Object::Ptr file = new Poco::JSON::Object;
        file->set("name", parameters.get("name", ""));
        file->set("filename", parameters.get("filename", ""));
        file->set("contentType", header.get("Content-Type", ""));
        file->set("contentLength", header.get("Content-Length", ""));
        file->set("size", static_cast<Poco::UInt64>(content.size()));
        file->set("path", path);
        m_files.add(file);
    }

    const Poco::JSON::Array& files() const { return m_files; }

private:
    std::string m_pathPrefix;
    Poco::JSON::Array m_files;
};

} // namespace

FeedbackStore::FeedbackStore(std::string folder) : m_folder(std::move(folder))
{
    Poco::File(m_folder).createDirectories();
}

int FeedbackStore::nextNumber()
{
    Poco::FastMutex::ScopedLock lock(m_mutex);
    return ++m_count;
}

int FeedbackStore::store(const std::string& contentType, const std::string& body)
{
    const int number = nextNumber();
    const std::string prefix =
        Poco::Path(Poco::Path::forDirectory(m_folder), "feedback-" + std::to_string(number)).toString();
    // Written before parsing, so the body is on disk even when form.load throws and the handler
    // answers 400.
    writeFile(prefix + ".raw", body);

    Poco::Net::HTTPRequest request(Poco::Net::HTTPRequest::HTTP_POST, "/");
    request.setContentType(contentType);
    std::istringstream stream(body);
    FilePartSaver files(prefix + "-");
    Poco::Net::HTMLForm form;
    // Plain fields go into form, while file parts are handed to files instead.
    form.load(request, stream, files);

    Poco::JSON::Object fields;
    for (const auto& field : form)
        fields.set(field.first, field.second);
    Poco::JSON::Object record;
    record.set("fields", fields);
    record.set("files", files.files());
    std::ostringstream json;
    record.stringify(json);
    // Written last and whole, so a reader that sees the file sees all of it.
    writeFile(prefix + ".json.part", json.str());
    Poco::File(prefix + ".json.part").renameTo(prefix + ".json");
    return number;
}
