// SPDX-License-Identifier: GPL-3.0-or-later
#include "mynumber/MyNumberCrypt.h"

#include <cstring>

#include <nettle/arcfour.h>
#include <nettle/sha1.h>

#include "platform/profile/Profile.h"
#include "platform/sjis/Sjis.h"

namespace {

// Zeroes a buffer in a way the compiler may not drop.
void wipe(void *p, size_t n)
{
    volatile unsigned char *v = static_cast<volatile unsigned char *>(p);
    while (n--)
        *v++ = 0;
}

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
    wipe(pass.data(), pass.size());
}

CMyNumberCrypt::CMyNumberCrypt(const QByteArray &passphrase)
{
    setKey(passphrase);
}

CMyNumberCrypt::~CMyNumberCrypt()
{
    wipe(m_key, sizeof m_key);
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
    sha1_ctx ctx;
    sha1_init(&ctx);
    sha1_update(&ctx, size_t(passphrase.size()), reinterpret_cast<const uint8_t *>(passphrase.constData()));
    uint8_t digest[SHA1_DIGEST_SIZE];
    sha1_digest(&ctx, SHA1_DIGEST_SIZE, digest);
    std::memcpy(m_key, digest, sizeof m_key);
    wipe(digest, sizeof digest);
    wipe(&ctx, sizeof ctx);
    m_valid = true;
}

QString CMyNumberCrypt::Encrypt(const QString &plain) const
{
    QByteArray bytes = sjis::encode(plain);
    const QString out = EncryptBytes(bytes);
    wipe(bytes.data(), size_t(bytes.size()));
    return out;
}

QString CMyNumberCrypt::Decrypt(const QString &stored) const
{
    QByteArray bytes = DecryptBytes(stored);
    const QString out = sjis::decode(bytes);
    wipe(bytes.data(), size_t(bytes.size()));
    return out;
}

QString CMyNumberCrypt::EncryptBytes(const QByteArray &bytes) const
{
    if (bytes.isEmpty() || !m_valid || bytes.size() > kMaxPlainBytes)
        return QString();
    unsigned char buf[100] = {};
    const int n = int(qstrnlen(bytes.constData(), size_t(bytes.size())));
    if (n == 0)
        return QString();
    std::memcpy(buf, bytes.constData(), size_t(n));
    arcfour_ctx rc4;
    arcfour_set_key(&rc4, sizeof m_key, m_key);
    arcfour_crypt(&rc4, size_t(n + 1), buf, buf);
    wipe(&rc4, sizeof rc4);
    static const char digits[] = "0123456789abcdef";
    QString out;
    out.reserve(2 * (n + 1));
    for (int i = 0; i <= n; ++i) {
        out += QLatin1Char(digits[buf[i] >> 4]);
        out += QLatin1Char(digits[buf[i] & 15]);
    }
    wipe(buf, sizeof buf);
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
    arcfour_ctx rc4;
    arcfour_set_key(&rc4, sizeof m_key, m_key);
    arcfour_crypt(&rc4, size_t(m + 1), buf, buf);
    wipe(&rc4, sizeof rc4);
    const QByteArray out(reinterpret_cast<const char *>(buf), qsizetype(qstrnlen(reinterpret_cast<const char *>(buf), size_t(m))));
    wipe(buf, sizeof buf);
    return out;
}
