// SPDX-License-Identifier: GPL-3.0-or-later
// The growable byte block that turns a record into one long-binary field and
// reads it back. Its item encodings are a stored format that every version of
// the program and the next-year update read: a 32-bit integer is 4 bytes
// little-endian two's complement, a double 8 bytes IEEE 754 little-endian, a
// text a 32-bit byte count followed by that many CP932 bytes (no NUL). No
// header, tags or padding. Storage grows in steps of 1024 bytes.
// Each operation but Free returns 1 on success and 0 on failure; a failed
// operation (null pointer, a read past the written length, no memory) changes
// nothing.
#pragma once

#include <cstdint>

#include <QByteArray>
#include <QString>

class CByteBuffer {
public:
    CByteBuffer() = default;
    ~CByteBuffer() { Free(); }
    CByteBuffer(const CByteBuffer &) = delete;
    CByteBuffer &operator=(const CByteBuffer &) = delete;
    CByteBuffer(CByteBuffer &&other) noexcept;
    CByteBuffer &operator=(CByteBuffer &&other) noexcept;

    // Sets the capacity to n rounded up to a multiple of 1024; 0 when n is
    // below the capacity now.
    int Reserve(uint32_t n);
    // Appends len bytes of src.
    int Append(const void *src, uint32_t len);
    // Appends the bytes of a stored blob (to read it from position 0).
    int Append(const QByteArray &bytes);
    int WriteInt(const int *p);
    int WriteDouble(const double *p);
    // The CP932 byte count, then the bytes; a character CP932 lacks is stored as '?'.
    int WriteString(const QString &s);
    int ReadInt(int *out);
    int ReadDouble(double *out);
    int ReadString(QString *out);
    // Frees the storage and sets all four fields to 0.
    void Free();

    // The written bytes, as they are stored.
    QByteArray ToByteArray() const;

    // Storage; null when empty.
    unsigned char *data = nullptr;
    // Bytes allocated: 0 or a multiple of 1024.
    uint32_t capacity = 0;
    // Bytes written.
    uint32_t length = 0;
    // Offset of the next byte to read.
    uint32_t readPos = 0;

private:
    bool MakeRoom(uint32_t len);
    int Read(void *out, uint32_t len);
};
