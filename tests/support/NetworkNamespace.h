#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A network namespace of one test's own (root only), made with "ip netns add" and
// removed, with every process still running in it, when the object goes, also
// when the test fails half-way.
class NetworkNamespace
{
public:
    // The name is "orvane-test-" + role + "-" + this process's id.
    explicit NetworkNamespace(const QString& role);
    ~NetworkNamespace();

    NetworkNamespace(const NetworkNamespace&) = delete;
    NetworkNamespace& operator=(const NetworkNamespace&) = delete;

    bool isValid() const { return m_valid; }
    QString name() const { return m_name; }

    // Runs the program inside and returns its exit code, -1 when it did not run to
    // its end. Standard output and error go to output. The program is started from
    // this thread while it is inside: quicker than "ip netns exec", without the
    // per-namespace files of /etc/netns.
    int run(const QStringList& command, QByteArray* output = nullptr, int timeoutMs = 30000) const;
    // Runs "ip -n NAME" with the arguments; true on exit code 0.
    bool ip(const QStringList& arguments) const;

    // Joins two namespaces by a veth pair with the same interface name on both sides.
    static bool join(const NetworkNamespace& first, const NetworkNamespace& second,
                     const QString& interfaceName);

    // While an Entered object lives, the calling thread is inside the namespace:
    // the sockets it opens and the programs it starts belong to it.
    class Entered
    {
    public:
        explicit Entered(const NetworkNamespace& space);
        ~Entered();
        Entered(const Entered&) = delete;
        Entered& operator=(const Entered&) = delete;
        bool isInside() const { return m_inside; }

    private:
        int m_previous = -1;
        bool m_inside = false;
    };

private:
    QString m_name;
    bool m_valid = false;
};
