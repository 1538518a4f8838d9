#pragma once

#include <map>
#include <string>
#include <vector>

// What the lab backend knows: accounts, the servers of its feed, the products,
// the place its geo IP answer names and the release its update list announces. Read once from the lab data
// file.
class LabData
{
public:
    struct User
    {
        std::string name;
        std::string password;
        unsigned long long id = 0;
        std::string status;
        std::string created;
        std::string updated;
        std::string address;
        std::string publicKey;
        std::string privateKey;
    };

    struct Server
    {
        std::string ip;
        std::string name;
        std::string city;
        std::string country;
        std::string cpu;
        int capacity = 0;
    };

    struct Product
    {
        int id = 0;
        std::string name;
        std::string price;
    };

    // The product as the update repository announces it.
    struct Release
    {
        std::string package;
        std::string displayName;
        std::string version;
        std::string releaseDate;
        long long size = 0;
    };

    struct Place
    {
        std::string name;
        std::string city;
        std::string country;
    };

    // Reads dataFile; users without keys get the pair in keyFolder
    // ("wireguard-client.pub" and ".key"). Throws on an unreadable file.
    LabData(const std::string& dataFile, const std::string& keyFolder);

    // The user with that name and password; null otherwise.
    const User* authenticate(const std::string& name, const std::string& password) const;
    const std::vector<Server>& servers() const { return m_servers; }
    const std::vector<Product>& products() const { return m_products; }
    const Place& place() const { return m_place; }
    const Release& release() const { return m_release; }
    // Announces another version than the data file's, so that a client sees an update.
    void setReleaseVersion(const std::string& version) { m_release.version = version; }

private:
    std::map<std::string, User> m_users;
    std::vector<Server> m_servers;
    std::vector<Product> m_products;
    Place m_place;
    Release m_release;
};
