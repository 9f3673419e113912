// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the stored binary values of the asset-tax return (the municipality
// master and the three records): 32-bit integers and doubles little-endian,
// texts as a 32-bit byte count and that many CP932 bytes. Every read stays
// inside the bytes: past the end it fails and reads nothing.
#pragma once

#include <cstdint>
#include <cstring>

#include <QByteArray>
#include <QString>

#include "platform/sjis/Sjis.h"

class CBlobReader {
public:
    explicit CBlobReader(const QByteArray &bytes) : m_bytes(bytes) {}
    bool readInt(int *out)
    {
        if (m_bytes.size() - m_pos < 4)
            return false;
        const auto *p = reinterpret_cast<const unsigned char *>(m_bytes.constData() + m_pos);
        *out = int(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
        m_pos += 4;
        return true;
    }
    bool readDouble(double *out)
    {
        if (m_bytes.size() - m_pos < 8)
            return false;
        uint64_t v = 0;
        for (int i = 7; i >= 0; --i)
            v = v << 8 | uint8_t(m_bytes[m_pos + i]);
        std::memcpy(out, &v, 8);
        m_pos += 8;
        return true;
    }
    // A text keeps every byte it was stored with, zero bytes included.
    bool readText(QString *out)
    {
        int n = 0;
        const qsizetype start = m_pos;
        if (!readInt(&n) || n < 0 || n > m_bytes.size() - m_pos) {
            m_pos = start;
            return false;
        }
        *out = sjis::decode(m_bytes.mid(m_pos, n), false);
        m_pos += n;
        return true;
    }
    bool readBytes(char *out, int n)
    {
        if (n < 0 || m_bytes.size() - m_pos < n)
            return false;
        std::memcpy(out, m_bytes.constData() + m_pos, size_t(n));
        m_pos += n;
        return true;
    }

private:
    const QByteArray &m_bytes;
    qsizetype m_pos = 0;
};
