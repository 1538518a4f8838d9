#pragma once

#include <QString>
#include <QStringList>

// What one line of openvpn's management dialect tells the client. The dialect is
// read by a pure function, so that every line it knows can be tried in a table.
struct ManagementEvent
{
    enum Kind {
        // Nothing the client acts on, for example a log line.
        Other,
        // ">INFO:OpenVPN Management Interface Version N": ask for state and log lines.
        InterfaceReady,
        // ">PASSWORD:Need 'Auth' username/password".
        CredentialsRequested,
        // "SUCCESS: 'Auth' username entered": the password follows.
        UserNameAccepted,
        // ">PASSWORD:Verification Failed".
        VerificationFailed,
        // The options the server pushed, with their DNS servers below.
        PushReply,
        // ">STATE:...,ASSIGN_IP,,ADDRESS,,,,": the tunnel's own address.
        AddressAssigned,
        // ">STATE:...,CONNECTED,...".
        Connected,
        // ">STATE:...,EXITING,SIGTERM...": openvpn ends.
        Exiting,
    };

    Kind kind = Other;
    // PushReply: the last "dhcp-option DNS" of each family; empty when none was pushed.
    QString pushedIpv4Dns;
    QString pushedIpv6Dns;
    // AddressAssigned.
    QString address;
    // ">BYTECOUNT:received,sent" on a line that announces nothing else.
    bool hasByteCount = false;
    quint64 received = 0;
    quint64 sent = 0;
    // What could not be read, for the log.
    QStringList warnings;

    // Reads one line as the client received it (simplified).
    static ManagementEvent parse(const QString& line);
};
