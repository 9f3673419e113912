// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/ByteBuffer.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/sjis/Sjis.h"

namespace {

// Serialises values into one growing heap block and reads them back in the order written. Writers
// get space from MakeRoom, which grows the block through Reserve, then store at length and advance
// it; readers check against length and advance readPos. Nothing in the bytes marks an item's type,
// so a reader must ask for the same types in the same sequence.
constexpr uint32_t kStep = 1024;

// Little-endian byte images of the stored items.
void storeLe(unsigned char *dst, uint64_t value, int size)
{
    // Shifting instead of copying memory keeps the stored order independent of the host: 1025
    // becomes 01 04 00 00.
    for (int i = 0; i < size; ++i)
        dst[i] = static_cast<unsigned char>(value >> (8 * i));
}

uint64_t loadLe(const unsigned char *src, int size)
{
    uint64_t value = 0;
    for (int i = 0; i < size; ++i)
        value |= uint64_t(src[i]) << (8 * i);
    return value;
}

} // namespace

// Emptying the source leaves its destructor a null pointer to free, so the block keeps a single
// owner.
CByteBuffer::CByteBuffer(CByteBuffer &&other) noexcept
    : data(std::exchange(other.data, nullptr)), capacity(std::exchange(other.capacity, 0)),
      length(std::exchange(other.length, 0)), readPos(std::exchange(other.readPos, 0))
{
}

CByteBuffer &CByteBuffer::operator=(CByteBuffer &&other) noexcept
{
    if (this != &other) {
        Free();
        data = std::exchange(other.data, nullptr);
        capacity = std::exchange(other.capacity, 0);
        length = std::exchange(other.length, 0);
        readPos = std::exchange(other.readPos, 0);
    }
    return *this;
}

int CByteBuffer::Reserve(uint32_t n)
{
    if (n < capacity)
        return 0;
    if (n > std::numeric_limits<uint32_t>::max() - (kStep - 1))
        return 0;
    // 1 to 1024 give 1024 and 1025 gives 2048; the check above keeps the added 1023 from wrapping.
    const uint32_t rounded = (n + kStep - 1) / kStep * kStep;
    if (rounded == 0)
        return 1;
    void *block = data ? std::realloc(data, rounded) : std::malloc(rounded);
    if (!block)
        return 0; // the old block stays as it was
    data = static_cast<unsigned char *>(block);
    capacity = rounded;
    return 1;
}

bool CByteBuffer::MakeRoom(uint32_t len)
{
    // Tested before the sum is formed, since a wrapped total would seem to fit and the copy would
    // overrun the block.
    if (len > std::numeric_limits<uint32_t>::max() - length)
        return false;
    return length + len <= capacity || Reserve(length + len);
}

int CByteBuffer::Append(const void *src, uint32_t len)
{
    if (!src || !MakeRoom(len))
        return 0;
    if (len > 0) {
        std::memcpy(data + length, src, len);
        length += len;
    }
    return 1;
}

int CByteBuffer::Append(const QByteArray &bytes)
{
    if (bytes.size() > qsizetype(std::numeric_limits<uint32_t>::max()))
        return 0;
    return Append(bytes.constData(), uint32_t(bytes.size()));
}

int CByteBuffer::WriteInt(const int *p)
{
    if (!p || !MakeRoom(4))
        return 0;
    storeLe(data + length, uint32_t(*p), 4);
    length += 4;
    return 1;
}

int CByteBuffer::WriteDouble(const double *p)
{
    if (!p || !MakeRoom(8))
        return 0;
    storeLe(data + length, std::bit_cast<uint64_t>(*p), 8);
    length += 8;
    return 1;
}

int CByteBuffer::WriteString(const QString &s)
{
    const QByteArray bytes = sjis::encode(s);
    const int count = int(bytes.size());
    // Both parts or nothing: room for the count and the bytes first.
    if (!MakeRoom(4 + uint32_t(count)) || !WriteInt(&count))
        return 0;
    // The room made above covers this copy, so it cannot fail once the count is written.
    return count == 0 ? 1 : Append(bytes.constData(), uint32_t(count));
}

int CByteBuffer::Read(void *out, uint32_t len)
{
    // readPos is compared first so that the subtraction cannot wrap. With 10 bytes written and
    // readPos at 8, a 4-byte read fails and readPos stays 8.
    if (!out || !data || readPos > length || len > length - readPos)
        return 0;
    std::memcpy(out, data + readPos, len);
    readPos += len;
    return 1;
}

int CByteBuffer::ReadInt(int *out)
{
    unsigned char bytes[4];
    if (!out || !Read(bytes, 4))
        return 0;
    *out = int(uint32_t(loadLe(bytes, 4)));
    return 1;
}

int CByteBuffer::ReadDouble(double *out)
{
    unsigned char bytes[8];
    if (!out || !Read(bytes, 8))
        return 0;
    *out = std::bit_cast<double>(loadLe(bytes, 8));
    return 1;
}

int CByteBuffer::ReadString(QString *out)
{
    if (!out || !data || readPos > length || length - readPos < 4)
        return 0;
    // Peeked at without ReadInt, so that a bad count leaves readPos in front of it.
    const int count = int(uint32_t(loadLe(data + readPos, 4)));
    // A negative or too large count is a damaged blob: read nothing.
    if (count < 0 || uint32_t(count) > length - readPos - 4)
        return 0;
    *out = sjis::decode(QByteArray(reinterpret_cast<const char *>(data + readPos + 4), count));
    readPos += 4 + uint32_t(count);
    return 1;
}

void CByteBuffer::Free()
{
    // Pairs with malloc and realloc in Reserve; a null pointer is accepted, and the buffer can be
    // filled again afterwards.
    std::free(data);
    data = nullptr;
    capacity = 0;
    length = 0;
    readPos = 0;
}

QByteArray CByteBuffer::ToByteArray() const
{
    return data ? QByteArray(reinterpret_cast<const char *>(data), qsizetype(length)) : QByteArray();
}
