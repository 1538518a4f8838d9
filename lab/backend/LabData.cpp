/*
 * Loads the lab backend's data from one INI file, all in the constructor. The Users, Servers and
 * Products sections each give one record per name below them, and the GeoIP and Update keys fill
 * the single place and release. After construction, authenticate and the accessors only read these
 * copies, so they see the file as it was when it was loaded. Only setReleaseVersion changes
 * anything later.
 */
#include "LabData.h"

#include <Poco/AutoPtr.h>
#include <Poco/FileStream.h>
#include <Poco/NumberParser.h>
#include <Poco/Path.h>
#include <Poco/String.h>
#include <Poco/Util/IniFileConfiguration.h>

namespace {

using Poco::AutoPtr;
using Poco::Util::AbstractConfiguration;
using Poco::Util::IniFileConfiguration;

// Returns the key file's first line with surrounding blanks trimmed, so a line break or trailing
// spaces never become part of the key.
std::string firstLineOf(const std::string& path)
{
    Poco::FileInputStream stream(path);
    std::string line;
    std::getline(stream, line);
    return Poco::trim(line);
}

} // namespace

LabData::LabData(const std::string& dataFile, const std::string& keyFolder)
{
    AutoPtr<IniFileConfiguration> file(new IniFileConfiguration(dataFile));
    const Poco::Path keys = Poco::Path::forDirectory(keyFolder);

    AbstractConfiguration::Keys names;
    file->keys("Users", names);
    for (const auto& name : names) {
        // Each user is a subsection named after it, so the key "Users.demo.password" gives user
        // demo its password.
        const std::string prefix = "Users." + name + ".";
        User user;
        user.name = name;
        // The password has no default, so a user without one makes getString throw and the whole
        // load fails.
        user.password = file->getString(prefix + "password");
        user.id = file->getUInt64(prefix + "id", 0);
        user.status = file->getString(prefix + "status", "Active");
        user.created = file->getString(prefix + "created", "");
        user.updated = file->getString(prefix + "updated", "");
        user.address = file->getString(prefix + "address", "");
        user.publicKey = file->getString(prefix + "publicKey", "");
        user.privateKey = file->getString(prefix + "privateKey", "");
        // A user without keys of its own shares the pair from the key folder; each file is read
        // only when one of the keys is missing.
        if (user.publicKey.empty())
            user.publicKey = firstLineOf(Poco::Path(keys, "wireguard-client.pub").toString());
        if (user.privateKey.empty())
            user.privateKey = firstLineOf(Poco::Path(keys, "wireguard-client.key").toString());
        m_users[name] = user;
    }

    file->keys("Servers", names);
    for (const auto& name : names) {
        const std::string prefix = "Servers." + name + ".";
        // The ip and name keys are required; city and country default to empty, cpu to "0.50" and
        // capacity to 0.
        m_servers.push_back({file->getString(prefix + "ip"), file->getString(prefix + "name"),
                             file->getString(prefix + "city", ""), file->getString(prefix + "country", ""),
                             file->getString(prefix + "cpu", "0.50"), file->getInt(prefix + "capacity", 0)});
    }

    file->keys("Products", names);
    for (const auto& name : names) {
        const std::string prefix = "Products." + name + ".";
        // A product's subsection name is its number, so "Products.7.name" gives product id 7; a
        // name that is not a number makes NumberParser throw.
        m_products.push_back({Poco::NumberParser::parse(name), file->getString(prefix + "name"),
                              file->getString(prefix + "price", "")});
    }

    m_place = {file->getString("GeoIP.name", "orvane.lab"), file->getString("GeoIP.city", ""),
               file->getString("GeoIP.country", "")};

    m_release = {file->getString("Update.package", "com.keltra.root"),
                 file->getString("Update.displayName", "Orvane VPN"),
                 file->getString("Update.version", "1.0.0"), file->getString("Update.releaseDate", ""),
                 file->getInt64("Update.size", 0)};
}

// Looks up the exact name, then compares the password exactly. The returned pointer stays valid
// while this LabData lives, because m_users changes only in the constructor.
const LabData::User* LabData::authenticate(const std::string& name, const std::string& password) const
{
    const auto user = m_users.find(name);
    if (user == m_users.end() || user->second.password != password)
        return nullptr;
    return &user->second;
}
