// Decryption of the credentials kept in the settings store. The first byte of
// the input chooses how the rest reaches the cipher: as the stored text itself,
// or as the bytes under its Base64 (so that the fuzzer shapes the cipher data).
// Whatever text up to the cipher's bound it encrypts it must decrypt to the
// same text.

#include "CredentialCipher.h"
#include "FuzzInput.h"

namespace {

const quint64 key = 0x5a17c3e90b44d2f1ULL;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInput::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const CredentialCipher cipher(key);
    const QByteArray rest = FuzzInput::bytes(data + 1, size - 1);
    switch (data[0] % 3) {
    case 0:
        cipher.decrypt(QString::fromLatin1(rest));
        break;
    case 1:
        cipher.decrypt(QString::fromLatin1(rest.toBase64()));
        break;
    default: {
        const QString text = QString::fromUtf8(rest);
        if (text.toUtf8().size() <= CredentialCipher::maximumTextSize &&
            cipher.decrypt(cipher.encrypt(text)) != text)
            __builtin_trap();
    }
    }
    return 0;
}
