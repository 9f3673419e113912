// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/Dib.h"
#include "controls/MTabCtrl.h"
#include "controls/TextPlacement.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>

#include <gtest/gtest.h>

#include "ControlsTestApp.h"
#include "support/TestSupport.h"

namespace
{

// A 24-bit Windows bitmap file of a small picture, rows bottom-up or
// top-down (negative height).
QByteArray bitmapFile(const QImage &image, bool topDown)
{
    const int w = image.width();
    const int h = image.height();
    // Bitmap rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, so the stride is
    // (15 + 3) / 4 * 4 = 16.
    const int stride = (w * 3 + 3) / 4 * 4;
    // The pixels start after a 14-byte file header and a 40-byte info header, 54 bytes in all.
    // Zero filling covers the row padding and the header fields not set below, such as the
    // compression, where 0 means none.
    QByteArray b(54 + stride * h, '\0');
    // Writes the low byte first, as the format asks, whatever the byte order of the machine. A
    // negative height comes out in two's complement: -3 is FD FF FF FF.
    auto put32 = [&b](int at, qint32 v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, int(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, topDown ? -h : h);
    // Planes and bits per pixel are 16-bit fields; both values fit the low byte, and the high byte
    // is already 0.
    b[26] = 1;
    b[28] = 24;
    for (int y = 0; y < h; ++y) {
        const int row = topDown ? y : h - 1 - y;
        for (int x = 0; x < w; ++x) {
            const QRgb c = image.pixel(x, y);
            const int at = 54 + row * stride + x * 3;
            b[at] = char(qBlue(c));
            b[at + 1] = char(qGreen(c));
            b[at + 2] = char(qRed(c));
        }
    }
    return b;
}

QImage picture()
{
    // No two pixels share a colour, so a flipped row or a shifted column shows up in a comparison.
    // The width of 5 makes the rows need padding.
    QImage img(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            img.setPixel(x, y, qRgb(x * 50, y * 100, 30));
    return img;
}

} // namespace

TEST(DrawingHelpers, BottomUpAndTopDownFilesGiveTheSamePicture)
{
    ControlsTestApp();
    CDib up, down;
    ASSERT_TRUE(up.LoadFromBitmapFile(bitmapFile(picture(), false)));
    ASSERT_TRUE(down.LoadFromBitmapFile(bitmapFile(picture(), true)));
    up.ReleaseDC();
    down.ReleaseDC();
    EXPECT_EQ(up.Image(), down.Image());
    EXPECT_EQ(up.Image().pixel(4, 2), picture().pixel(4, 2));
    // The file has 24 bits per pixel, but the loaded picture is held with 32.
    EXPECT_EQ(up.BitsPerPixel(), 32);
}

TEST(DrawingHelpers, DamagedBitmapFilesAreRefused)
{
    // Each damaged row but the empty one starts from this good file of 54 + 3 * 16 = 102 bytes and
    // spoils one thing, so a refusal can be traced to it.
    QByteArray good = bitmapFile(picture(), false);
    struct Case {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"header only", good.left(30)},
        {"pixels cut short", good.left(good.size() - 10)},
        {"offset past the end",
         [&] {
             QByteArray b = good;
             // These are the low bytes of the pixel offset: 0x7FFF is 32767, far past the 102
             // bytes there are.
             b[10] = char(0xFF);
             b[11] = char(0x7F);
             return b;
         }()},
        {"4 bits per pixel",
         [&] {
             QByteArray b = good;
             b[28] = 4;
             return b;
         }()},
        {"huge width",
         [&] {
             QByteArray b = good;
             // The top byte of the width makes it 0x7F000005. Three bytes for each pixel of such a
             // row no longer fit in 32 bits, so a size computed in int would overflow.
             b[21] = 0x7F;
             return b;
         }()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CDib dib;
        EXPECT_FALSE(dib.LoadFromBitmapFile(c.bytes));
        EXPECT_TRUE(dib.IsEmpty());
    }
}

TEST(DrawingHelpers, MissingPictureFallsBackToBmp)
{
    TestDir dir;
    QFile f(dir.file(QStringLiteral("start.bmp")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bitmapFile(picture(), false));
    f.close();
    CDib dib;
    // There is no start.SG_, so the start.bmp beside it is loaded instead.
    EXPECT_TRUE(dib.LoadFile(dir.file(QStringLiteral("start.SG_"))));
    EXPECT_EQ(dib.Width(), 5);
    CDib other;
    // The fallback does not extend to a missing .png, although the same start.bmp is there.
    EXPECT_FALSE(other.LoadFile(dir.file(QStringLiteral("start.png"))));
}

// A picture read once is not read again while its file stays as it was;
// drawing into one loaded copy changes no other, and a file rewritten in
// place (same size), replaced by another or removed is read as it is now.
TEST(DrawingHelpers, APictureReadAgainIsTheFileAsItIsNow)
{
    ControlsTestApp();
    TestDir dir;
    const QString path = dir.file(QStringLiteral("back.sg_"));
    // The QFile closes as the lambda returns, so the bytes are on file before the next LoadFile. A
    // failed ASSERT_TRUE leaves only the lambda, not the test.
    const auto write = [&](const QImage &image) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bitmapFile(image, false));
    };
    QImage first = picture();
    write(first);

    CDib a;
    ASSERT_TRUE(a.LoadFile(path));
    {
        QPainter *p = a.GetDC();
        ASSERT_NE(p, nullptr);
        p->fillRect(0, 0, 5, 3, Qt::white);
        a.ReleaseDC();
    }
    // The copy is changed both through its painter and directly in its image; neither may show in
    // b, which is loaded from the same path.
    a.Image().setPixel(1, 1, qRgb(1, 2, 3));
    CDib b;
    ASSERT_TRUE(b.LoadFile(path));
    EXPECT_EQ(b.Image(), first);
    EXPECT_EQ(b.BitsPerPixel(), 32);

    // Rewritten in place: same file, same size, other pixels. The file
    // system's clock may not have moved on since the first write: the
    // rewrite is dated a second later, as a later write is.
    QImage second = picture();
    second.setPixel(4, 2, qRgb(250, 0, 0));
    const QDateTime written = QFileInfo(path).lastModified();
    write(second);
    {
        QFile f(path);
        // ReadWrite keeps the contents, where WriteOnly alone would truncate them. The file must
        // be open for setFileTime to work.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(written.addSecs(1), QFileDevice::FileModificationTime));
    }
    CDib c;
    ASSERT_TRUE(c.LoadFile(path));
    EXPECT_EQ(c.Image(), second);

    // Another file put in its place by a rename.
    const QString other = dir.file(QStringLiteral("other.bmp"));
    QImage third = picture();
    third.fill(qRgb(9, 9, 9));
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bitmapFile(third, false));
    }
    // QFile::rename does not overwrite an existing file, so the old one has to go first.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(other, path));
    CDib d;
    ASSERT_TRUE(d.LoadFile(path));
    EXPECT_EQ(d.Image(), third);

    // With the file gone, a picture remembered from the earlier loads must not be handed out.
    ASSERT_TRUE(QFile::remove(path));
    CDib e;
    EXPECT_FALSE(e.LoadFile(path));
    EXPECT_TRUE(e.IsEmpty());
}

TEST(DrawingHelpers, TransparentDrawSkipsPureGreen)
{
    CDib src, dst;
    ASSERT_TRUE(src.Create(2, 1, 32));
    ASSERT_TRUE(dst.Create(2, 1, 32));
    src.ReleaseDC();
    src.Image().setPixel(0, 0, qRgb(0, 255, 0));
    src.Image().setPixel(1, 0, qRgb(10, 20, 30));
    dst.ReleaseDC();
    dst.Image().fill(qRgb(200, 200, 200));
    // The green source pixel leaves the grey 200 of the target alone; the other pixel is copied
    // over it.
    ASSERT_TRUE(src.TransparentDraw(&dst, 0, 0, 0, 0, 2, 1));
    EXPECT_EQ(dst.Image().pixel(0, 0), qRgb(200, 200, 200));
    EXPECT_EQ(dst.Image().pixel(1, 0), qRgb(10, 20, 30));
    CDib empty;
    EXPECT_FALSE(empty.TransparentDraw(&dst, 0, 0, 0, 0, 1, 1));
}

TEST(DrawingHelpers, TextPlacementByFlags)
{
    ControlsTestApp();
    QImage img(200, 100, QImage::Format_RGB32);
    // Returns the box around the dark pixels, so the tests measure where the text landed and need
    // not know the font's exact metrics.
    const auto inkBox = [&img](unsigned flags, int hMargin, bool cell) {
        img.fill(Qt::white);
        QPainter p(&img);
        p.setPen(Qt::black);
        QFont f = p.font();
        f.setPixelSize(14);
        p.setFont(f);
        if (cell)
            DrawTextInCell(&p, QStringLiteral("MMMM"), -1, flags, hMargin, 0, QRect(0, 0, 200, 100));
        else
            DrawTextAligned({-1, flags, QRect(0, 0, 200, 100)}, &p, QStringLiteral("MMMM"));
        p.end();
        // The box starts null, and uniting a null rectangle with another gives just the other, so
        // the origin does not get in.
        QRect box;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 128)
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    // Flags 5 centre the ink on (100, 50), and flags 10 below put it in the bottom right corner.
    // The tolerances allow for the space around the glyphs.
    const QRect centred = inkBox(5, 0, false);
    EXPECT_NEAR(centred.center().x(), 100, 3);
    EXPECT_NEAR(centred.center().y(), 50, 4);
    const QRect corner = inkBox(10, 0, false);
    EXPECT_GE(corner.right(), 195);
    EXPECT_GE(corner.bottom(), 90);
    // The last column is 199, so a margin of 4 keeps the ink at 195 or further left.
    const QRect margin = inkBox(2, 4, true);
    EXPECT_LE(margin.right(), 195);
    EXPECT_GE(margin.right(), 190);
    // A rectangle 1 pixel wide draws nothing.
    img.fill(Qt::white);
    QPainter p(&img);
    DrawTextAligned({-1, 0, QRect(0, 0, 1, 100)}, &p, QStringLiteral("MMMM"));
    p.end();
    EXPECT_EQ(img.pixel(0, 5), qRgb(255, 255, 255));
}

TEST(DrawingHelpers, EllipsisFitsTheWidth)
{
    ControlsTestApp();
    QFont f;
    f.setPixelSize(12);
    const QFontMetrics fm(f);
    const QString text = QStringLiteral("減価償却資産の名称");
    // Every character here is two CP932 bytes: a prefix of n characters
    // needs 2n + its pixels to stay below the room.
    const auto need = [&](int n) { return 2 * n + fm.horizontalAdvance(text.left(n)); };
    // The whole text is judged by a smaller byte margin than a prefix: 70 percent of its 18 bytes,
    // 12 in integer arithmetic. The room must exceed this sum, so whole + 1 shows everything and
    // whole itself already cuts.
    const int whole = 18 * 70 / 100 + fm.horizontalAdvance(text);
    const int dots = 2 + fm.horizontalAdvance(QStringLiteral("..."));
    struct Case {
        const char *name;
        int room;
        QString expected;
    };
    // The limits are strict: a room of need(4) is not enough for four characters, so it gives
    // three, just as need(4) - 1 does.
    const Case cases[] = {
        {"fits with the byte margin", whole + 1, text},
        {"at the byte margin", whole, text.left(8) + QStringLiteral("...")},
        {"three characters", need(4), text.left(3) + QStringLiteral("...")},
        {"just below four", need(4) - 1, text.left(3) + QStringLiteral("...")},
        {"room for the dots only", dots + 1, QStringLiteral("...")},
        {"not even the dots", dots, QString()},
        {"empty text", 0, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The row's name selects the empty input, so renaming that row changes what it tests.
        const QString in = QString::fromLatin1(c.name) == QLatin1String("empty text") ? QString() : text;
        // The 5 added to the room is passed again as the third argument, which leaves c.room for
        // the text.
        EXPECT_EQ(FitTextWithEllipsis(in, c.room + 5, 5, fm), c.expected);
    }
}

TEST(DrawingHelpers, TabColours)
{
    ControlsTestApp();
    CMTabCtrl tabs;
    // With wide tabs the label reads back with two spaces before it and three after.
    tabs.m_bWideTabs = true;
    EXPECT_EQ(tabs.InsertTab(0, QStringLiteral("資産")), 0);
    EXPECT_EQ(tabs.TabText(0), QStringLiteral("  資産   "));
    tabs.SetTabColor(QColor(254, 250, 248), true);
    // Hovering adds 8 to each channel and stops at 255: 250 would be 258 and is capped, while 10,
    // 20, 240 below become 18, 28, 248.
    EXPECT_EQ(tabs.HoverColor(), QColor(255, 255, 255));
    tabs.SetTabColor(QColor(10, 20, 240), true);
    EXPECT_EQ(tabs.HoverColor(), QColor(18, 28, 248));
}
