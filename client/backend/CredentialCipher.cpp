/*
 * Turns a text into a Base64 string under a 64-bit key and back. encrypt() may compress the UTF-8,
 * puts a random byte and a CRC-16 in front of it, and passes the result through chained().
 * chained() XORs each byte with a key byte and with the previous output byte. decrypt() undoes
 * this with unchained(), checks the integrity field and the declared size, and only then inflates.
 * A version byte and a flags byte lead the output unchained, and both methods refuse a zero key.
 */
#include "CredentialCipher.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QRandomGenerator>

namespace {

const char version = 3;
const int checksumSize = 2;
const int hashSize = 20;
// The compressed form names its size in its first four bytes, which qUncompress
// would reserve unchecked (up to 2 GB); the input's length bounds what its
// stream can expand to on the way.
const int maximumCipherTextSize = (CredentialCipher::maximumTextSize + 64) * 4 / 3;

// The size that a qCompress result declares for its uncompressed data.
quint32 declaredSize(const QByteArray& compressed)
{
    if (compressed.size() < 4)
        return 0;
    const auto* bytes = reinterpret_cast<const uchar*>(compressed.constData());
    return (quint32(bytes[0]) << 24) | (quint32(bytes[1]) << 16) | (quint32(bytes[2]) << 8) |
           quint32(bytes[3]);
}

void warn(const QString& message)
{
    qWarning().noquote() << QStringLiteral("CredentialCipher: ") + message;
}

char keyByte(quint64 key, int index)
{
    // Cycles through the key's eight bytes, lowest first: index 9 takes (key >> 8) & 0xff, the
    // same byte as index 1.
    return char((key >> (8 * (index % 8))) & 0xff);
}

QByteArray checksumBytes(const QByteArray& data)
{
    // CRC-16 per ISO 3309, stored high byte first.
    const quint16 checksum = qChecksum(data.constData(), uint(data.size()), Qt::ChecksumIso3309);
    QByteArray bytes;
    bytes.append(char(checksum >> 8));
    bytes.append(char(checksum & 0xff));
    return bytes;
}

} // namespace

CredentialCipher::CredentialCipher(quint64 key) : m_key(key) {}

bool CredentialCipher::hasKey() const
{
    // A zero key counts as no key, and each call made without one logs again.
    if (m_key == 0)
        warn(QStringLiteral("No key set."));
    return m_key != 0;
}

QString CredentialCipher::encrypt(const QString& text) const
{
    if (!hasKey())
        return QString();

    char flags = Checksum;
    QByteArray data = text.toUtf8();
    if (data.size() > maximumTextSize) {
        warn(QStringLiteral("Text too long."));
        return QString();
    }
    const QByteArray compressed = qCompress(data, 9);
    // Compression is kept only when it shrinks the data, so short texts usually go out
    // uncompressed with only the Checksum flag set.
    if (compressed.size() < data.size()) {
        data = compressed;
        flags |= Compressed;
    }
    // The checksum covers the payload as stored, compressed or not, so decrypt() can verify it
    // before inflating anything.
    data.prepend(checksumBytes(data));
    // Each call draws a fresh lead byte; because every output byte feeds into the next, the same
    // text encrypts differently each time.
    data.prepend(char(QRandomGenerator::global()->bounded(256)));

    QByteArray result;
    result.append(version);
    result.append(flags);
    result.append(chained(data));
    return QString::fromLatin1(result.toBase64());
}

QString CredentialCipher::decrypt(const QString& cipherText) const
{
    if (!hasKey())
        return QString();

    // The length is checked before Base64 decoding, so an oversized input costs no work.
    if (cipherText.size() > maximumCipherTextSize) {
        warn(QStringLiteral("Cipher text too long."));
        return QString();
    }
    const QByteArray bytes = QByteArray::fromBase64(cipherText.toLatin1());
    // At least a version byte, a flags byte and the random byte are needed; shorter input gives an
    // empty result without a warning.
    if (bytes.size() < 3)
        return QString();
    if (bytes.at(0) != version) {
        warn(QStringLiteral("Invalid version or not a cyphertext."));
        return QString();
    }
    const char flags = bytes.at(1);
    // mid(1) drops the random lead byte once the chain is undone.
    QByteArray data = unchained(bytes.mid(2)).mid(1);
    if (!takeVerified(flags, data))
        return QString();
    if (flags & Compressed) {
        const quint32 size = declaredSize(data);
        // A declared size of zero or above the limit is rejected before qUncompress could reserve
        // it; e.g. leading bytes 00 00 01 00 declare 256.
        if (size == 0 || size > quint32(maximumTextSize)) {
            warn(QStringLiteral("Compressed text of an invalid size."));
            return QString();
        }
        data = qUncompress(data);
        // A stream that inflates to other than its declared size is refused silently.
        if (data.size() != int(size))
            return QString();
    }
    return QString::fromUtf8(data);
}

QByteArray CredentialCipher::chained(const QByteArray& data) const
{
    QByteArray result(data.size(), Qt::Uninitialized);
    char previous = 0;
    for (int i = 0; i < data.size(); ++i) {
        // Each output byte is the input byte XOR the key byte XOR the previous output byte; the
        // first byte uses zero as its previous.
        previous = char(data.at(i) ^ keyByte(m_key, i) ^ previous);
        result[i] = previous;
    }
    return result;
}

QByteArray CredentialCipher::unchained(const QByteArray& data) const
{
    QByteArray result(data.size(), Qt::Uninitialized);
    char previous = 0;
    for (int i = 0; i < data.size(); ++i) {
        result[i] = char(data.at(i) ^ keyByte(m_key, i) ^ previous);
        // The ciphertext byte, not the recovered one, carries forward, mirroring chained().
        previous = data.at(i);
    }
    return result;
}

// Checks and strips the integrity field that leads data.
bool CredentialCipher::takeVerified(char flags, QByteArray& data)
{
    // Checksum wins when both flags are set; encrypt() never sets Hash, yet decrypt() accepts data
    // that carries a 20-byte SHA-1 field.
    if (flags & Checksum) {
        if (data.size() < checksumSize)
            return false;
        const QByteArray stored = data.left(checksumSize);
        data.remove(0, checksumSize);
        return stored == checksumBytes(data);
    }
    if (flags & Hash) {
        if (data.size() < hashSize)
            return false;
        const QByteArray stored = data.left(hashSize);
        data.remove(0, hashSize);
        return stored == QCryptographicHash::hash(data, QCryptographicHash::Sha1);
    }
    // With neither flag, the data passes unchecked.
    return true;
}
