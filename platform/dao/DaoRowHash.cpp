// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dao/DaoRowHash.h"

#include <cmath>
#include <cstring>

#include <QHashFunctions>
#include <QStringEncoder>

// Builds the byte string behind a row's fingerprint and hashes it. Each value goes in as a kind
// letter and its raw bytes, a text also with a 32-bit byte length, so that neighbouring texts
// cannot run together. Space comes from grow(), which advances m_size and calls reserve() when the
// buffer is full, so a pointer it returned holds only until the next call.
void DaoRowHash::reserve(size_t n)
{
    size_t capacity = m_capacity;
    while (capacity < n)
        capacity *= 2;
    auto bigger = std::make_unique<char[]>(capacity);
    // Must precede the move below: data() still points at the old buffer.
    std::memcpy(bigger.get(), data(), m_size);
    m_heap = std::move(bigger);
    m_capacity = capacity;
}

void DaoRowHash::AddUtf8(const char *bytes, qsizetype size)
{
    const qint32 n = qint32(size);
    char *at = grow(1 + sizeof n + size_t(size));
    at[0] = 't';
    std::memcpy(at + 1, &n, sizeof n);
    if (size > 0)
        std::memcpy(at + 1 + sizeof n, bytes, size_t(size));
}

void DaoRowHash::AddText(const QString &v)
{
    const qsizetype size = v.size();
    const size_t head = 1 + sizeof(qint32);
    char *at = grow(head + size_t(size));
    if (DaoAsciiUtf8(v, at + head)) {
        const qint32 n = qint32(size);
        at[0] = 't';
        std::memcpy(at + 1, &n, sizeof n);
        return;
    }
    // Gives back the failed attempt's space, to be overwritten from the same start.
    m_size -= head + size_t(size);
    // Else encoded as the recordset encodes a text it binds.
    QStringEncoder utf8(QStringEncoder::Utf8);
    const size_t most = size_t(utf8.requiredSpace(v.size()));
    at = grow(head + most);
    char *end = utf8.appendToBuffer(at + head, v);
    const qint32 n = qint32(end - (at + head));
    at[0] = 't';
    std::memcpy(at + 1, &n, sizeof n);
    // The reservation was an upper bound; the unused tail must not be hashed.
    m_size -= most - size_t(n);
}

void DaoRowHash::AddBytes(const char *bytes, qsizetype size)
{
    if (size > 0)
        std::memcpy(grow(size_t(size)), bytes, size_t(size));
}

DaoRowDigest DaoRowHash::Digest() const
{
    // Two hashes of independent seeds: a difference of 128 bits. The
    // fingerprints live in one process, so Qt's per-process seed is welcome.
    return {quint64(qHashBits(Data(), m_size, 0x5a17c0de)), quint64(qHashBits(Data(), m_size, 0x9e3779b9))};
}
