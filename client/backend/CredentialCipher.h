#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Reversible encryption of the credentials kept in the settings store, so that
// they are not stored as plain text. Every encryption of the same text differs
// (a random byte leads the data); a checksum detects texts that were not made
// with this key.
//
// Stored form, Base64: version byte 3, flags byte, then the data chained by XOR
// with the 8 key bytes and the previous output byte. The data is a random byte,
// the integrity field and the UTF-8 text, zlib-compressed when that is shorter.
class CredentialCipher
{
public:
    // The longest text, in UTF-8 bytes, that is encrypted and decrypted: far
    // beyond a user name or a password. The bound keeps a crafted settings value
    // from making decryption allocate.
    static constexpr int maximumTextSize = 16 * 1024;

    // A key of 0 means none: both directions then fail with a warning.
    explicit CredentialCipher(quint64 key);

    // Empty, with a warning, for a text longer than maximumTextSize.
    QString encrypt(const QString& text) const;
    // Empty when the text is not a cipher text of this key.
    QString decrypt(const QString& cipherText) const;

private:
    enum Flag : char { Compressed = 0x01, Checksum = 0x02, Hash = 0x04 };

    QByteArray chained(const QByteArray& data) const;
    QByteArray unchained(const QByteArray& data) const;
    static bool takeVerified(char flags, QByteArray& data);
    bool hasKey() const;

    quint64 m_key;
};
