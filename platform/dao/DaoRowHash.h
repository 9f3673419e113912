// SPDX-License-Identifier: GPL-3.0-or-later
// A fingerprint of one row's values as a table holds them, for a saver that
// remembers each row it read by its fingerprint and later writes a row only
// while the table still holds it so (DaoRecordset::UpdateChecked).
//
// The values go in column by column, each read as one kind: an integer, a
// double or a text (its UTF-8 bytes, as the file keeps them), or Null. A
// reader feeds the values it reads as it reads them; a writer feeds what it
// writes. Two rows have the same fingerprint only when every value is the
// same (128 bits of hash over the values and their kinds).
#pragma once

#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>

#include <QList>
#include <QString>
#include <QtGlobal>

struct DaoRowDigest {
    quint64 a = 0;
    quint64 b = 0;
    bool operator==(const DaoRowDigest &o) const { return a == o.a && b == o.b; }
    bool operator!=(const DaoRowDigest &o) const { return !(*this == o); }
};

// How a fingerprint reads a column: as DaoRecordset's typed reads give it.
enum class DaoRowKind : char {
    Int = 'i',    // ReadFieldInt
    Double = 'd', // ReadFieldDouble
    Text = 't',   // ReadFieldText
};

// The columns a fingerprint covers, in order: a recordset's field ordinals
// (-1: a field the table lacks, read as Null) and the kind each is read as.
struct DaoRowShape {
    QList<int> fields;
    QList<DaoRowKind> kinds;
};

// A text of ASCII alone (most texts of the tables are, the marker of an
// empty text among them) is its own UTF-8 byte for byte: written at out,
// which has room for v.size() bytes. False for any other text, with out
// partly written.
inline bool DaoAsciiUtf8(const QString &v, char *out)
{
    const auto *chars = v.utf16();
    const qsizetype size = v.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (chars[i] >= 0x80)
            return false;
        out[i] = char(chars[i]);
    }
    return true;
}

// One value of a row as read in its column's kind: Null, an integer, a
// double or a text, its bytes as the file keeps them (valid until the
// reader moves on). Left unset when made (a row's values are made by the
// hundred for each row): the reader sets null and the member of the kind
// it reads.
struct DaoRowValue {
    bool null;
    qint64 i;
    double d;
    const char *utf8;
    qsizetype size;
};

class DaoRowHash {
public:
    DaoRowHash() = default;
    DaoRowHash(const DaoRowHash &) = delete;
    DaoRowHash &operator=(const DaoRowHash &) = delete;

    void Reset() { m_size = 0; }
    Q_ALWAYS_INLINE void AddNull() { *grow(1) = 'n'; }
    Q_ALWAYS_INLINE void AddInt(qint64 v)
    {
        char *at = grow(1 + sizeof v);
        at[0] = 'i';
        std::memcpy(at + 1, &v, sizeof v);
    }
    // -0 as 0 and NaN as Null, as the file keeps them.
    Q_ALWAYS_INLINE void AddDouble(double v)
    {
        if (std::isnan(v)) {
            AddNull();
            return;
        }
        if (v == 0)
            v = 0;
        char *at = grow(1 + sizeof v);
        at[0] = 'd';
        std::memcpy(at + 1, &v, sizeof v);
    }
    void AddText(const QString &v); // as UTF-8
    void AddUtf8(const char *bytes, qsizetype size);
    DaoRowDigest Digest() const;

    // The bytes fed so far, for a fingerprint made in parts.
    const char *Data() const { return m_heap ? m_heap.get() : m_inline; }
    qsizetype Size() const { return qsizetype(m_size); }
    void AddBytes(const char *bytes, qsizetype size);

    // The sink of a row writer that writes its values to a recordset or to
    // this (the column index is not part of the fingerprint).
    void SetFieldInt(int, qint64 v) { AddInt(v); }
    void SetFieldDouble(int, double v) { AddDouble(v); }
    void SetFieldText(int, const QString &v) { AddText(v); }

private:
    char *data() { return m_heap ? m_heap.get() : m_inline; }
    Q_ALWAYS_INLINE char *grow(size_t n)
    {
        if (Q_UNLIKELY(m_size + n > m_capacity))
            reserve(m_size + n);
        char *at = data() + m_size;
        m_size += n;
        return at;
    }
    void reserve(size_t n);

    // A row of the asset tables fits without a heap block.
    static constexpr size_t kInline = 4096;
    char m_inline[kInline];
    std::unique_ptr<char[]> m_heap;
    size_t m_size = 0;
    size_t m_capacity = kInline;
};
