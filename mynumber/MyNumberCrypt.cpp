// SPDX-License-Identifier: GPL-3.0-or-later
#include "mynumber/MyNumberCrypt.h"

#include <cstring>

#include "platform/crypto/Crypto.h"
#include "platform/profile/Profile.h"
#include "platform/sjis/Sjis.h"

namespace {

// Turns short CP932 texts into hexadecimal RC4 strings and back, under a key the constructor
// derives once. Encrypt and Decrypt convert the characters and hand the bytes to EncryptBytes and
// DecryptBytes, which work in a 100-byte buffer with room for the value and a zero byte. A refusal
// gives an empty result just as an empty value does, so a caller that must tell them apart has to
// look at its input.
int hexValue(ushort c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

CMyNumberCrypt::CMyNumberCrypt()
{
    QByteArray pass = ConfiguredPassphrase();
    setKey(pass);
    crypto::Wipe(pass.data(), pass.size());
}

CMyNumberCrypt::CMyNumberCrypt(const QByteArray &passphrase)
{
    setKey(passphrase);
}

CMyNumberCrypt::~CMyNumberCrypt()
{
    crypto::Wipe(m_key, sizeof m_key);
}

QByteArray CMyNumberCrypt::ConfiguredPassphrase()
{
    CProfile profile;
    return profile
        .GetProfileString(QStringLiteral("MyNumber"), QStringLiteral("Passphrase"),
                          QStringLiteral("PevrolTandisgumwex"))
        .toLatin1();
}

void CMyNumberCrypt::setKey(const QByteArray &passphrase)
{
    m_valid = false;
    if (passphrase.isEmpty())
        return;
    uint8_t digest[crypto::kSha1Size];
    crypto::Sha1(passphrase.constData(), size_t(passphrase.size()), digest);
    std::memcpy(m_key, digest, sizeof m_key);
    crypto::Wipe(digest, sizeof digest);
    // Set last, so the object counts as valid only once the key is in place.
    m_valid = true;
}

QString CMyNumberCrypt::Encrypt(const QString &plain) const
{
    QByteArray bytes = sjis::encode(plain);
    const QString out = EncryptBytes(bytes);
    crypto::Wipe(bytes.data(), size_t(bytes.size()));
    return out;
}

QString CMyNumberCrypt::Decrypt(const QString &stored) const
{
    QByteArray bytes = DecryptBytes(stored);
    const QString out = sjis::decode(bytes);
    crypto::Wipe(bytes.data(), size_t(bytes.size()));
    return out;
}

QString CMyNumberCrypt::EncryptBytes(const QByteArray &bytes) const
{
    if (bytes.isEmpty() || !m_valid || bytes.size() > kMaxPlainBytes)
        return QString();
    unsigned char buf[100] = {};
    // The value ends at its first zero byte; one that begins with zero counts as empty.
    const int n = int(qstrnlen(bytes.constData(), size_t(bytes.size())));
    if (n == 0)
        return QString();
    std::memcpy(buf, bytes.constData(), size_t(n));
    // The terminating zero is encrypted too: 3 bytes give 8 digits, and the longest value, 98
    // bytes, gives 99 bytes or 198 digits, just kMaxStoredChars.
    crypto::Rc4Crypt(m_key, sizeof m_key, buf, size_t(n + 1));
    static const char digits[] = "0123456789abcdef";
    QString out;
    out.reserve(2 * (n + 1));
    for (int i = 0; i <= n; ++i) {
        out += QLatin1Char(digits[buf[i] >> 4]);
        out += QLatin1Char(digits[buf[i] & 15]);
    }
    crypto::Wipe(buf, sizeof buf);
    return out;
}

QByteArray CMyNumberCrypt::DecryptBytes(const QString &stored) const
{
    if (stored.isEmpty() || !m_valid || stored.size() > kMaxStoredChars || stored.size() % 2 != 0)
        return QByteArray();
    unsigned char buf[100] = {};
    const int m = int(stored.size() / 2);
    for (int i = 0; i < m; ++i) {
        const int hi = hexValue(stored[2 * i].unicode());
        const int lo = hexValue(stored[2 * i + 1].unicode());
        if (hi < 0 || lo < 0)
            return QByteArray();
        buf[i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    // At most 198 digits make m 99, so m + 1 still fits the buffer. The extra byte is never part
    // of the result, as the length below is bounded by m.
    crypto::Rc4Crypt(m_key, sizeof m_key, buf, size_t(m + 1));
    const QByteArray out(reinterpret_cast<const char *>(buf), qsizetype(qstrnlen(reinterpret_cast<const char *>(buf), size_t(m))));
    crypto::Wipe(buf, sizeof buf);
    return out;
}
