// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/Dib.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QtEndian>

#include <sys/stat.h>

namespace
{

constexpr int FileHeaderSize = 14;
constexpr int MaxSide = 32768;

quint32 u32At(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(b.constData()) + at);
}

quint16 u16At(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar *>(b.constData()) + at);
}

QImage::Format formatOf(int bits)
{
    switch (bits) {
    case 8:
        return QImage::Format_Indexed8;
    case 16:
        return QImage::Format_RGB16;
    case 24:
        return QImage::Format_RGB888;
    case 32:
        return QImage::Format_RGB32;
    default:
        return QImage::Format_Invalid;
    }
}

// Pictures already read, by path. The start screen reads the same few
// files each time it is built (every company opened or closed builds it
// again): decoded once, they are shared and copied only when drawn into.
// A file whose identity, size or times have changed since is read again:
// the change time moves with every write, every change of its times and
// every change of its rights, and no user can set it back.
struct ReadPicture {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    QImage image;

    static bool same(const timespec &a, const timespec &b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }
    bool sameFile(const struct stat &st) const
    {
        return device == st.st_dev && inode == st.st_ino && size == st.st_size && same(modified, st.st_mtim) &&
               same(changed, st.st_ctim);
    }
};

struct PictureCache {
    QMutex lock;
    QHash<QString, ReadPicture> byPath;
};

PictureCache &pictureCache()
{
    static PictureCache cache;
    return cache;
}

// A few dozen pictures at most are read; past that the cache starts again.
constexpr int kMaxCachedPictures = 64;

} // namespace

CDib::CDib() = default;

CDib::~CDib()
{
    ReleaseDC();
}

bool CDib::Create(int width, int height, int bitsPerPixel)
{
    ReleaseDC();
    m_image = QImage();
    m_nBitsPerPixel = 0;
    const QImage::Format f = formatOf(bitsPerPixel);
    if (width <= 0 || height == 0 || width > MaxSide || std::abs(height) > MaxSide ||
        f == QImage::Format_Invalid)
        return false;
    m_image = QImage(width, std::abs(height), f);
    if (m_image.isNull())
        return false;
    if (f == QImage::Format_Indexed8) {
        QList<QRgb> grey;
        for (int i = 0; i < 256; ++i)
            grey.append(qRgb(i, i, i));
        m_image.setColorTable(grey);
    }
    m_image.fill(0);
    m_nBitsPerPixel = bitsPerPixel;
    return GetDC() != nullptr || f == QImage::Format_Indexed8;
}

bool CDib::LoadFile(const QString &path)
{
    // What the file is before it is read: a change while it is read shows
    // at the next load, which reads it again.
    QString name = path;
    struct stat st {};
    bool known = ::stat(QFile::encodeName(name).constData(), &st) == 0;
    if (!known && name.right(4).compare(QStringLiteral(".sg_"), Qt::CaseInsensitive) == 0) {
        name = name.left(name.size() - 4) + QStringLiteral(".bmp");
        known = ::stat(QFile::encodeName(name).constData(), &st) == 0;
    }
    PictureCache &cache = pictureCache();
    if (known) {
        QMutexLocker locked(&cache.lock);
        const auto it = cache.byPath.constFind(name);
        if (it != cache.byPath.constEnd() && it->sameFile(st))
            return adopt(it->image);
    }
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    if (bytes.isEmpty() || !LoadFromBitmapFile(bytes))
        return false;
    if (known) {
        QMutexLocker locked(&cache.lock);
        if (cache.byPath.size() >= kMaxCachedPictures)
            cache.byPath.clear();
        cache.byPath.insert(name, ReadPicture{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim, m_image});
    }
    return true;
}

bool CDib::LoadFromBitmapFile(const QByteArray &bytes)
{
    ReleaseDC();
    m_image = QImage();
    m_nBitsPerPixel = 0;
    // File header, then at least the 40-byte information header.
    if (bytes.size() < FileHeaderSize + 40 || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    const quint32 pixelOffset = u32At(bytes, 10);
    const quint32 infoSize = u32At(bytes, 14);
    const qint32 width = qint32(u32At(bytes, 18));
    const qint32 height = qint32(u32At(bytes, 22));
    const int bits = u16At(bytes, 28);
    const quint32 compression = u32At(bytes, 30);
    if (infoSize < 40 || width <= 0 || height == 0 || width > MaxSide || std::abs(height) > MaxSide)
        return false;
    if (bits < 8 || (bits != 8 && bits != 16 && bits != 24 && bits != 32) ||
        (compression != 0 && compression != 3))
        return false;
    const qint64 stride = (qint64(width) * (bits / 8) + 3) / 4 * 4;
    if (pixelOffset < FileHeaderSize + infoSize || pixelOffset > quint32(bytes.size()) ||
        stride * std::abs(height) > qint64(bytes.size()) - pixelOffset)
        return false;
    QImage image;
    if (!image.loadFromData(bytes, "BMP"))
        return false;
    return adopt(std::move(image));
}

bool CDib::adopt(QImage image)
{
    ReleaseDC();
    m_image = image.format() == QImage::Format_RGB32 ? std::move(image) : image.convertToFormat(QImage::Format_RGB32);
    m_nBitsPerPixel = m_image.isNull() ? 0 : 32;
    // The painter opens when the picture is first drawn into: one only
    // drawn from is never copied.
    return !m_image.isNull();
}

QPainter *CDib::GetDC()
{
    if (m_painter)
        return m_painter.get();
    if (m_image.isNull() || m_image.format() == QImage::Format_Indexed8)
        return nullptr;
    m_painter = std::make_unique<QPainter>(&m_image);
    return m_painter->isActive() ? m_painter.get() : nullptr;
}

bool CDib::ReleaseDC()
{
    if (!m_painter)
        return false;
    m_painter->end();
    m_painter.reset();
    return true;
}

bool CDib::TransparentDraw(CDib *target, int tx, int ty, int sx, int sy, int width, int height)
{
    if (!target || IsEmpty() || target->IsEmpty())
        return false;
    // Pixels are copied directly: both painters must be closed meanwhile.
    const bool srcOpen = ReleaseDC();
    const bool dstOpen = target->ReleaseDC();
    const QImage src = m_image.convertToFormat(QImage::Format_RGB32);
    QImage &dst = target->m_image;
    const QImage::Format dstFormat = dst.format();
    if (dstFormat != QImage::Format_RGB32)
        dst = dst.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const int syy = sy + y;
        const int tyy = ty + y;
        if (syy < 0 || syy >= src.height() || tyy < 0 || tyy >= dst.height())
            continue;
        const QRgb *s = reinterpret_cast<const QRgb *>(src.constScanLine(syy));
        QRgb *d = reinterpret_cast<QRgb *>(dst.scanLine(tyy));
        for (int x = 0; x < width; ++x) {
            const int sxx = sx + x;
            const int txx = tx + x;
            if (sxx < 0 || sxx >= src.width() || txx < 0 || txx >= dst.width())
                continue;
            if ((s[sxx] & 0xFFFFFF) != 0x00FF00)
                d[txx] = s[sxx];
        }
    }
    if (dstFormat != QImage::Format_RGB32)
        dst = dst.convertToFormat(dstFormat);
    if (srcOpen)
        GetDC();
    if (dstOpen)
        target->GetDC();
    return true;
}

bool CDib::EnsureSize(int width, int height)
{
    if (!IsEmpty() && Width() >= width && Height() >= height)
        return true;
    const auto grow = [](int need, int have) { return std::max(have, (need + 199) / 200 * 200); };
    return Create(grow(width, IsEmpty() ? 0 : Width()), grow(height, IsEmpty() ? 0 : Height()), 32);
}
