#pragma once

#include <map>
#include <string>
#include <vector>

// What the lab backend knows: accounts, the servers of its feed, the products
// and the place its geo IP answer names. Read once from the lab data file.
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

private:
    std::map<std::string, User> m_users;
    std::vector<Server> m_servers;
    std::vector<Product> m_products;
    Place m_place;
};
