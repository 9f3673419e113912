// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/excel/ZipStructure.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <QFile>

#include "platform/oserror/OsErrorText.h"

namespace {

// Checks the raw bytes of a zip package, without libzip, for a strict and consistent structure.
// CheckZipFile reads the file into memory and hands it to CheckZipStructure, which finds the end
// record, walks the central directory up to it and compares each entry with its local header. The
// byte ranges gathered on the way are then tested for overlap. The first mismatch stops the check
// with a message built by fail or failPart. Member data is not decompressed, nor is its CRC
// computed.
constexpr quint32 kLocalSignature = 0x04034b50;
constexpr quint32 kCentralSignature = 0x02014b50;
constexpr quint32 kEndSignature = 0x06054b50;
constexpr int kLocalSize = 30;
constexpr int kCentralSize = 46;
constexpr int kEndSize = 22;
// The highest version the zip format defines (6.3), in the lower byte of
// "version needed"; the upper byte names a host system, of which the
// format defines 0-19.
constexpr int kNewestVersion = 63;
constexpr int kLastHostSystem = 19;

bool versionKnown(quint16 version)
{
    // 0x0314 passes as version 20 from host 3; 0x1414 fails because its host is 20.
    return (version & 0xff) <= kNewestVersion && (version >> 8) <= kLastHostSystem;
}
constexpr quint16 kEncrypted = 1u << 0;
constexpr quint16 kDataDescriptor = 1u << 3;
constexpr quint16 kPatchedData = 1u << 5;
constexpr quint16 kStrongEncryption = 1u << 6;
constexpr quint16 kEncryptedDirectory = 1u << 13;
constexpr quint16 kStored = 0;
constexpr quint16 kDeflated = 8;

// Bounds-checked little-endian reads of the package's bytes.
struct Bytes {
    const QByteArray &data;
    // Subtracting from the size, instead of adding at and length, keeps the comparison from
    // overflowing. u16 and u32 do no check themselves, so the range must be established before
    // they are called.
    bool has(qint64 at, qint64 length) const { return at >= 0 && length >= 0 && at <= data.size() && length <= data.size() - at; }
    quint16 u16(qint64 at) const
    {
        const auto *p = reinterpret_cast<const uchar *>(data.constData()) + at;
        return quint16(p[0] | p[1] << 8);
    }
    // The upper half is widened before the shift, since a quint16 would be promoted to a signed
    // int. Bytes 50 4B 03 04 give 0x04034b50.
    quint32 u32(qint64 at) const { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; }
};

const QString kBroken = QStringLiteral("zip形式の構造が壊れています");

// Returns false so that a caller can report and leave in one statement.
bool fail(QString *problem, const QString &what)
{
    *problem = QStringLiteral("%1(%2)。").arg(kBroken, what);
    return false;
}

// The text in what continues the sentence after the quoted part name, so it starts with a
// particle.
bool failPart(QString *problem, const QByteArray &name, const QString &what)
{
    return fail(problem, QStringLiteral("「%1」%2").arg(QString::fromUtf8(name), what));
}

// Extra fields are a run of (id, length, data) records that fills the
// block exactly.
bool extraWellFormed(const Bytes &b, qint64 at, qint64 length)
{
    qint64 pos = 0;
    while (pos < length) {
        // A record header takes 4 bytes; a remainder of 1 to 3 cannot hold one, and reading its
        // size would leave the block.
        if (length - pos < 4)
            return false;
        const qint64 size = b.u16(at + pos + 2);
        pos += 4 + size;
    }
    // In a block of 12 bytes, a record with size 8 ends at 12 and passes; size 9 ends at 13 and
    // fails.
    return pos == length;
}

// A half-open range of file offsets: to is the first byte after the member's data.
struct Span {
    qint64 from;
    qint64 to;
};

} // namespace

bool CheckZipStructure(const QByteArray &data, QString *problem)
{
    const Bytes b{data};
    // The record is the last one in the file; its comment runs to the end.
    const qint64 searchFrom = std::max<qint64>(0, data.size() - kEndSize - 0xffff);
    qint64 end = -1;
    // Searching backwards finds the last signature. The comment length is a 16-bit field, so the
    // record starts at most 22 + 65535 bytes before the end of the file. Data shorter than 22
    // bytes never enters the loop.
    for (qint64 at = data.size() - kEndSize; at >= searchFrom; --at)
        if (b.u32(at) == kEndSignature) {
            end = at;
            break;
        }
    if (end < 0) {
        *problem = QStringLiteral("Excelのブック(zip形式)ではありません。");
        return false;
    }
    if (end + kEndSize + b.u16(end + 20) != data.size())
        return fail(problem, QStringLiteral("末尾のコメントの長さが合いません"));
    const quint16 disk = b.u16(end + 4), directoryDisk = b.u16(end + 6);
    const quint16 entriesHere = b.u16(end + 8), entries = b.u16(end + 10);
    const qint64 directorySize = b.u32(end + 12), directoryAt = b.u32(end + 16);
    if (disk != 0 || directoryDisk != 0 || entriesHere != entries)
        return fail(problem, QStringLiteral("複数のディスクに分かれたzipです"));
    // The directory must end exactly where the end record begins, with offsets counted from the
    // start of the file. The sum is made in 64 bits and cannot wrap.
    if (directoryAt + directorySize != end)
        return fail(problem, QStringLiteral("中央ディレクトリの位置か大きさが合いません"));

    std::vector<Span> spans;
    qint64 at = directoryAt;
    int count = 0;
    // The walk is driven by bytes, not by the stated count, which is compared afterwards. Each
    // turn advances at least 46 bytes, and next never passes end.
    while (at < end) {
        if (!b.has(at, kCentralSize) || at + kCentralSize > end || b.u32(at) != kCentralSignature)
            return fail(problem, QStringLiteral("中央ディレクトリの%1番目の項目が読めません").arg(count + 1));
        const quint16 version = b.u16(at + 6), flags = b.u16(at + 8), method = b.u16(at + 10);
        const quint16 time = b.u16(at + 12), date = b.u16(at + 14);
        const quint32 crc = b.u32(at + 16), packed = b.u32(at + 20), size = b.u32(at + 24);
        const qint64 nameLength = b.u16(at + 28), extraLength = b.u16(at + 30), commentLength = b.u16(at + 32);
        const quint16 startDisk = b.u16(at + 34);
        const qint64 local = b.u32(at + 42);
        const qint64 next = at + kCentralSize + nameLength + extraLength + commentLength;
        // This must come before the name and extra field are used, as extraWellFormed reads
        // without a bounds check of its own.
        if (next > end)
            return fail(problem, QStringLiteral("中央ディレクトリの%1番目の項目が読めません").arg(count + 1));
        const QByteArray name = data.mid(at + kCentralSize, nameLength);
        if (!versionKnown(version))
            return failPart(problem, name, QStringLiteral("の展開に必要なバージョン(%1)が不明です").arg(version));
        if (flags & (kEncrypted | kStrongEncryption | kEncryptedDirectory))
            return failPart(problem, name, QStringLiteral("は暗号化されています"));
        if (flags & kPatchedData)
            return failPart(problem, name, QStringLiteral("はパッチ形式のデータです"));
        if (method != kStored && method != kDeflated)
            return failPart(problem, name, QStringLiteral("の圧縮形式(%1)には対応していません").arg(method));
        if (startDisk != 0)
            return failPart(problem, name, QStringLiteral("が別のディスクにあります"));
        if (!extraWellFormed(b, at + kCentralSize + nameLength, extraLength))
            return failPart(problem, name, QStringLiteral("の拡張フィールドが壊れています"));

        // The local header says what the directory says of the member.
        if (!b.has(local, kLocalSize) || local + kLocalSize > directoryAt || b.u32(local) != kLocalSignature)
            return failPart(problem, name, QStringLiteral("のローカルヘッダーがありません"));
        const quint16 localVersion = b.u16(local + 4), localFlags = b.u16(local + 6);
        const qint64 localName = b.u16(local + 26), localExtra = b.u16(local + 28);
        const qint64 dataAt = local + kLocalSize + localName + localExtra;
        // Keeps the local name, extra field and data in front of the directory. The first test
        // also ensures the difference is not negative when it is cast to unsigned.
        if (dataAt > directoryAt || packed > quint64(directoryAt - dataAt))
            return failPart(problem, name, QStringLiteral("のデータがファイルの範囲を越えています"));
        if (!versionKnown(localVersion))
            return failPart(problem, name, QStringLiteral("の展開に必要なバージョン(%1)が不明です").arg(localVersion));
        // The local header may ask for a lower version than the directory, but not a higher one.
        // Method, time, date and the bytes of the name must be equal.
        if ((localVersion & 0xff) > (version & 0xff) || (localFlags & (kEncrypted | kStrongEncryption | kPatchedData)) ||
            b.u16(local + 8) != method || b.u16(local + 10) != time || b.u16(local + 12) != date ||
            data.mid(local + kLocalSize, localName) != name)
            return failPart(problem, name, QStringLiteral("のローカルヘッダーが中央ディレクトリと食い違っています"));
        const quint32 localCrc = b.u32(local + 14), localPacked = b.u32(local + 18), localSize = b.u32(local + 22);
        // A writer that streams does not know these values when it writes the header, so it leaves
        // zeros and puts them after the data. All three must be zero for this exception; a partly
        // filled header has to match the directory.
        const bool zerosWithDescriptor = (localFlags & kDataDescriptor) && localCrc == 0 && localPacked == 0 && localSize == 0;
        if ((localCrc != crc || localPacked != packed || localSize != size) && !zerosWithDescriptor)
            return failPart(problem, name, QStringLiteral("のローカルヘッダーのCRCか大きさが中央ディレクトリと食い違っています"));
        if (!extraWellFormed(b, local + kLocalSize + localName, localExtra))
            return failPart(problem, name, QStringLiteral("の拡張フィールドが壊れています"));
        spans.push_back({local, dataAt + packed});
        at = next;
        ++count;
    }
    // Three entries in the directory with a stated count of 2 fail here.
    if (count != entries)
        return fail(problem, QStringLiteral("項目の数が合いません"));
    // Directory order need not be file order. Once sorted by start, comparing neighbours is
    // enough: 0-100 and 100-180 pass, 0-100 and 90-180 fail. Gaps are allowed.
    std::sort(spans.begin(), spans.end(), [](const Span &l, const Span &r) { return l.from < r.from; });
    for (size_t i = 1; i < spans.size(); ++i)
        if (spans[i].from < spans[i - 1].to)
            return fail(problem, QStringLiteral("項目のデータが重なっています"));
    return true;
}

// Sets *system to true only when opening or reading fails and otherwise leaves it untouched, so
// the caller must initialise it.
bool CheckZipFile(const QString &file, QString *problem, bool *system)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    QByteArray data;
    // errno is saved at once, before a later call can change it.
    int err = fd < 0 ? errno : 0;
    if (fd >= 0) {
        char chunk[65536];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            // A read interrupted by a signal has transferred nothing and is simply repeated.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                err = errno;
            if (n <= 0)
                break;
            data.append(chunk, n);
        }
        ::close(fd);
    }
    // Covers a failed open as well as a failed read; whatever was read before the failure is
    // dropped unchecked.
    if (err != 0) {
        *problem = OsErrorText(err);
        *system = true;
        return false;
    }
    return CheckZipStructure(data, problem);
}
