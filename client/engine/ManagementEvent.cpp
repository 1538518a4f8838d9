/*
 * Classifies one openvpn management line into a ManagementEvent without side effects. parse asks
 * requestKind, which tests the handshake and authentication prefixes and then hands over to
 * stateKind for pushed options, the assigned address and state changes. The first test that
 * matches decides the kind. Only lines whose kind announces no state are then searched for a byte
 * count. A part that cannot be read adds a warning rather than stopping the parse.
 */
#include "ManagementEvent.h"

#include <QHostAddress>

namespace {

const QString InterfaceVersionText = QStringLiteral(">INFO:OpenVPN Management Interface Version");
const QString ByteCountMarker = QStringLiteral(">BYTECOUNT:");
const QString PushReplyMarker = QStringLiteral("PUSH_REPLY");
const QString DnsOption = QStringLiteral("dhcp-option DNS");

bool isIpv4Address(const QString& text)
{
    QHostAddress address;
    // Besides parsing as IPv4, the text must hold exactly three dots, the four-part dotted form.
    return address.setAddress(text) && address.protocol() == QAbstractSocket::IPv4Protocol &&
           text.count(QLatin1Char('.')) == 3;
}

bool isIpv6Address(const QString& text)
{
    QHostAddress address;
    return address.setAddress(text) && address.protocol() == QAbstractSocket::IPv6Protocol;
}

bool hasInterfaceVersion(const QString& line)
{
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const int version = words.indexOf(QStringLiteral("Version"));
    // Ready only when some word follows "Version"; the number itself is not checked, so a line cut
    // off right after "Version" fails.
    return version >= 0 && version + 1 < words.size();
}

void readPushReply(const QString& line, ManagementEvent* event)
{
    // Everything after the PUSH_REPLY marker is taken, and a trailing single quote is dropped so
    // it does not stick to the last option.
    QString push = line.mid(line.indexOf(PushReplyMarker) + PushReplyMarker.size()).simplified();
    if (push.endsWith(QLatin1Char('\'')))
        push.chop(1);
    for (const QString& part : push.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!part.startsWith(DnsOption))
            continue;
        const QString value = part.mid(DnsOption.size()).simplified();
        if (isIpv4Address(value))
            event->pushedIpv4Dns = value;
        else if (isIpv6Address(value))
            event->pushedIpv6Dns = value;
    }
}

bool isAssignIpLine(const QString& line)
{
    // Lines that mention MANAGEMENT are excluded even when they carry ASSIGN_IP and >STATE.
    return line.contains(QStringLiteral("ASSIGN_IP")) && line.contains(QStringLiteral(">STATE")) &&
           !line.contains(QStringLiteral("MANAGEMENT"));
}

// The address stands between ",," and ",,,,".
QString assignedAddress(const QString& line)
{
    const int start = line.indexOf(QStringLiteral(",,"));
    const int end = line.indexOf(QStringLiteral(",,,,"));
    if (start < 0 || end < 0 || end < start + 2)
        return QString();
    const QString text = line.mid(start + 2, end - start - 2);
    QHostAddress address;
    return address.setAddress(text) && !address.isNull() ? text : QString();
}

// openvpn always sends both counts; anything else is ignored.
void readByteCount(const QString& line, ManagementEvent* event)
{
    // The last marker on the line counts, and exactly two numbers must follow it.
    // ">BYTECOUNT:1024,2048" gives received 1024 and sent 2048; a third field or a non-number
    // leaves hasByteCount false.
    const int marker = line.lastIndexOf(ByteCountMarker);
    if (marker < 0)
        return;
    const QStringList counts = line.mid(marker + ByteCountMarker.size()).split(QLatin1Char(','));
    if (counts.size() != 2)
        return;
    bool receivedOk = false;
    bool sentOk = false;
    const quint64 received = counts.at(0).trimmed().toULongLong(&receivedOk);
    const quint64 sent = counts.at(1).trimmed().toULongLong(&sentOk);
    if (!receivedOk || !sentOk)
        return;
    event->hasByteCount = true;
    event->received = received;
    event->sent = sent;
}

// The state lines and the pushed options announce an event of their own; the
// other lines may carry a byte count.
ManagementEvent::Kind stateKind(const QString& line, ManagementEvent* event)
{
    // PUSH_REPLY is tested first, so a push reply is never read as a state line.
    if (line.contains(PushReplyMarker)) {
        readPushReply(line, event);
        return ManagementEvent::PushReply;
    }
    if (isAssignIpLine(line)) {
        event->address = assignedAddress(line);
        // An ASSIGN_IP line without a readable address gets a warning and falls through to the
        // state tests below.
        if (!event->address.isEmpty())
            return ManagementEvent::AddressAssigned;
        event->warnings << QStringLiteral("Cannot parse ASSIGN_IP line");
    }
    if (line.startsWith(QStringLiteral(">STATE")) && line.contains(QStringLiteral("CONNECTED,")))
        return ManagementEvent::Connected;
    if (line.startsWith(QStringLiteral(">STATE")) && line.contains(QStringLiteral("EXITING,SIGTERM")))
        return ManagementEvent::Exiting;
    return ManagementEvent::Other;
}

ManagementEvent::Kind requestKind(const QString& line, ManagementEvent* event)
{
    // A version banner with nothing after "Version" is warned about and then tried against the
    // other forms, usually ending as Other.
    if (line.contains(InterfaceVersionText)) {
        if (hasInterfaceVersion(line))
            return ManagementEvent::InterfaceReady;
        event->warnings << QStringLiteral("Can't detect '%1'").arg(InterfaceVersionText);
    }
    if (line.startsWith(QStringLiteral(">PASSWORD:Need 'Auth' username/password")))
        return ManagementEvent::CredentialsRequested;
    if (line.startsWith(QStringLiteral("SUCCESS: 'Auth' username entered")))
        return ManagementEvent::UserNameAccepted;
    if (line.startsWith(QStringLiteral(">PASSWORD:Verification Failed")))
        return ManagementEvent::VerificationFailed;
    return stateKind(line, event);
}

} // namespace

ManagementEvent ManagementEvent::parse(const QString& line)
{
    ManagementEvent event;
    event.kind = requestKind(line, &event);
    // Lines that announce a state never carry a byte count, so only the other kinds, the
    // authentication lines included, are searched for one.
    const bool announcesState = event.kind == PushReply || event.kind == AddressAssigned ||
                                event.kind == Connected || event.kind == Exiting;
    if (!announcesState)
        readByteCount(line, &event);
    return event;
}
