// SPDX-License-Identifier: GPL-3.0-or-later
// An off-screen bitmap that controls and screens keep for their drawing:
// a QImage with a painter opened on demand. Picture files (".sg_" start
// screen pictures, Windows bitmaps under another extension, and ".bmp")
// are read with every offset and size checked against the file.
#pragma once

#include <memory>

#include <QByteArray>
#include <QImage>
#include <QString>

class QPainter;

class CDib
{
public:
    CDib();
    virtual ~CDib();
    CDib(const CDib &) = delete;
    CDib &operator=(const CDib &) = delete;

    // A top-down bitmap of that size (8, 16, 24 or 32 bits per pixel);
    // its painter is open afterwards.
    bool Create(int width, int height, int bitsPerPixel);
    // Reads a bitmap file; a missing "x.sg_" is read as "x.bmp". A file
    // read before and unchanged since is not read again.
    bool LoadFile(const QString &path);
    // The bytes of a whole Windows bitmap file, converted to 32 bits.
    bool LoadFromBitmapFile(const QByteArray &bytes);
    // The painter on the bitmap, opened on first use.
    QPainter *GetDC();
    // Closes the painter; false when none was open.
    bool ReleaseDC();
    // Copies an area onto target, pure green (0x00FF00) being transparent.
    bool TransparentDraw(CDib *target, int tx, int ty, int sx, int sy, int width, int height);
    // Grows the bitmap (in steps of 200 pixels) to at least this size.
    bool EnsureSize(int width, int height);

    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    int BitsPerPixel() const { return m_nBitsPerPixel; }
    bool IsEmpty() const { return m_image.isNull(); }
    const QImage &Image() const { return m_image; }
    QImage &Image() { return m_image; }

private:
    // Takes image (as 32 bits) as the bitmap, its painter closed.
    bool adopt(QImage image);

    QImage m_image;
    int m_nBitsPerPixel = 0;
    std::unique_ptr<QPainter> m_painter;
};

// The same bitmap, named by the colour depth its owners create it with.
class CDib16 : public CDib
{
};
class CDib32 : public CDib
{
};
