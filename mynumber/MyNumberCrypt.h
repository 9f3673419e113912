// SPDX-License-Identifier: GPL-3.0-or-later
// The stored form of every value of the personal-number database: RC4 under
// the first 16 bytes of the SHA-1 of a passphrase, the key stream restarted
// for each value, the value's CP932 bytes and a terminating zero byte,
// written as lowercase hexadecimal. This is a weak scheme (one key for every
// company, no nonce, no integrity check); it is kept because the suite's
// other programs share these files, and nothing else uses it.
#pragma once

#include <QByteArray>
#include <QString>

class CMyNumberCrypt {
public:
    // Longest value that encrypts, in CP932 bytes, and longest stored text.
    static constexpr int kMaxPlainBytes = 98;
    static constexpr int kMaxStoredChars = 198;

    // Key from the installation's passphrase setting.
    CMyNumberCrypt();
    // Key from the given passphrase; an empty one gives no key.
    explicit CMyNumberCrypt(const QByteArray &passphrase);
    ~CMyNumberCrypt();
    CMyNumberCrypt(const CMyNumberCrypt &) = delete;
    CMyNumberCrypt &operator=(const CMyNumberCrypt &) = delete;

    // False when no key could be made: every Encrypt/Decrypt gives "".
    bool IsValid() const { return m_valid; }

    // "" for "", for a value over kMaxPlainBytes bytes or without a key.
    QString Encrypt(const QString &plain) const;
    // "" for "", for a stored text that is too long or not hexadecimal, or
    // without a key. Reads either letter case; stops at the first zero byte.
    QString Decrypt(const QString &stored) const;

    // The passphrase setting (profile MyNumber/Passphrase). Never shown or logged.
    static QByteArray ConfiguredPassphrase();

    // The same on bytes (the store splits texts by bytes, maybe inside a
    // double-byte character). DecryptBytes gives an empty array on failure.
    QString EncryptBytes(const QByteArray &plain) const;
    QByteArray DecryptBytes(const QString &stored) const;

private:
    void setKey(const QByteArray &passphrase);
    unsigned char m_key[16] = {};
    bool m_valid = false;
};
