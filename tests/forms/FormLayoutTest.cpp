// SPDX-License-Identifier: GPL-3.0-or-later
// Reading form layout files: the three record formats, the embedded image
// of version 2, and the files that must be refused whole.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include "FormsTestSupport.h"
#include "forms/FormPage.h"

namespace {
// The line comes first and the text second, so a record read with the wrong length shows up in the
// second item. Face 1 and angle 90 are non-zero, so a field that was skipped cannot pass for one
// that was read.
FormLayoutData TwoItems()
{
    FormLayoutData f;
    f.faces << QStringLiteral("ＭＳ 明朝") << QStringLiteral("ＭＳ ゴシック");
    FormItem text = MakeItem(kFormText, 10, 20, 300, 80, 10, QStringLiteral("償却資産"));
    text.face = 1;
    text.angle = 90;
    f.items = {MakeItem(kFormLine, 1, 2, 3, 4, 2), text};
    return f;
}

// Overwrites four bytes in place without a bounds check, so offset + 4 must not exceed the array's
// size. The non-const data() detaches a shared array first, which leaves other copies unchanged.
void putInt(QByteArray &b, qsizetype offset, int32_t v)
{
    qToLittleEndian<int32_t>(v, b.data() + offset);
}

// A BMP file image of the given declared size (at least its headers).
QByteArray Bmp(int declared, int actual)
{
    QByteArray b(actual, '\0');
    b[0] = 'B';
    b[1] = 'M';
    putInt(b, 2, declared);
    return b;
}
} // namespace

TEST(FormLayout, ReadsTheThreeRecordFormats)
{
    struct Case {
        // Data without the magic is reported as version 1, but its shorter records carry no angle,
        // so the 90 from TwoItems() comes back as 0.
        int version; // 0: no magic
        int expectVersion;
        int expectAngle;
    } cases[] = {{0, 1, 0}, {1, 1, 90}, {2, 2, 90}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        const QByteArray bytes = EncodeFormFile(TwoItems(), c.version);
        // Magic, face count, 60 bytes for two faces, item count, then the records: 4 + 4 + 60 + 4
        // + 2 * 316 = 704 with the magic, 4 + 60 + 4 + 2 * 292 = 652 without.
        EXPECT_EQ(bytes.size(), (c.version ? 4 : 0) + 4 + 60 + 4 + 2 * (c.version ? 316 : 292));
        FormLayoutData f;
        ASSERT_TRUE(ParseFormFile(bytes, &f));
        EXPECT_EQ(f.version, c.expectVersion);
        ASSERT_EQ(f.faces.size(), 2);
        EXPECT_EQ(f.faces[1], QStringLiteral("ＭＳ ゴシック"));
        ASSERT_EQ(f.items.size(), 2u);
        EXPECT_EQ(f.items[0].type(), kFormLine);
        EXPECT_EQ(f.items[0].bottom, 4);
        EXPECT_EQ(f.items[1].text, QStringLiteral("償却資産"));
        EXPECT_EQ(f.items[1].face, 1);
        EXPECT_EQ(f.items[1].angle, c.expectAngle);
    }
}

TEST(FormLayout, ImageAfterABitmapItemOnlyInVersionTwo)
{
    FormLayoutData form;
    form.items = {MakeItem(kFormBitmap, 0, 0, 10, 10, 0), MakeItem(kFormLine, 5, 6, 7, 8, 1)};
    // Version 1: the record after the bitmap item follows at once.
    FormLayoutData f;
    ASSERT_TRUE(ParseFormFile(EncodeFormFile(form, 1), &f));
    ASSERT_EQ(f.items.size(), 2u);
    EXPECT_EQ(f.items[1].left, 5);

    // Version 2: a 70-byte image sits between them and is stepped over.
    QByteArray bytes = EncodeFormFile(form, 2);
    // Magic, face count, item count and one record; with no faces nothing lies between the counts,
    // so the image goes in at byte 328.
    const qsizetype firstEnd = 4 + 4 + 4 + 316;
    bytes.insert(firstEnd, Bmp(70, 70));
    // f still holds the two items of the version 1 parse, so a count of 2 also shows that parsing
    // replaces the old contents.
    ASSERT_TRUE(ParseFormFile(bytes, &f));
    ASSERT_EQ(f.items.size(), 2u);
    EXPECT_EQ(f.items[1].type(), kFormLine);
    EXPECT_EQ(f.items[1].left, 5);
    EXPECT_EQ(f.items[1].bottom, 8);
}

TEST(FormLayout, EmptyFormLoadsAndDrawsNothing)
{
    FormsTestApp();
    TestDir dir;
    const QString path = dir.file(QStringLiteral("empty.bin"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(EncodeFormFile(FormLayoutData(), 1));
    // Closing flushes the buffered bytes, so Load() sees the complete file.
    file.close();
    CGraphicFormPage page;
    ASSERT_TRUE(page.Load(nullptr, path));
    EXPECT_EQ(page.ItemCount(), 0);
    QImage image(50, 50, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    EXPECT_TRUE(page.Draw(&p, nullptr));
    p.end();
    EXPECT_EQ(image.pixel(25, 25), QColor(Qt::white).rgb());
}

TEST(FormLayout, RefusesDamagedFilesWhole)
{
    const QByteArray good = EncodeFormFile(TwoItems(), 1);
    // Offsets in a PFE1 file with two faces: face count 4, item count 68,
    // first record 72, second record 388, its face index 388 + 24.
    auto with = [&](qsizetype offset, int32_t value) {
        // Each case damages its own copy, so exactly one field differs from the good file.
        QByteArray b = good;
        putInt(b, offset, value);
        return b;
    };
    FormLayoutData bitmapForm;
    bitmapForm.items = {MakeItem(kFormBitmap, 0, 0, 1, 1, 0)};
    // Ends right after the bitmap record, so whatever a case appends stands where the image is
    // expected.
    QByteArray bitmapFile = EncodeFormFile(bitmapForm, 2);
    struct Case {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"face count 5000", with(4, 5000)},
        {"face count -1", with(4, -1)},
        {"item count past the file", with(68, 3)},
        {"item count negative", with(68, -1)},
        {"truncated record", good.left(good.size() - 10)},
        {"no face count", QByteArray("PFE1", 4)},
        {"bad face index", with(388 + 24, 2)},
        {"negative face index", with(388 + 24, -1)},
        {"image size below its header", bitmapFile + Bmp(20, 60)},
        {"image past the end", bitmapFile + Bmp(500, 60)},
        {"image header truncated", bitmapFile + QByteArray("BM", 2)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FormLayoutData f;
        // Filled beforehand so that a refusal has to clear the caller's data, not merely leave it
        // alone.
        f.faces << QStringLiteral("left over");
        QString why;
        EXPECT_FALSE(ParseFormFile(c.bytes, &f, &why));
        EXPECT_FALSE(why.isEmpty());
        EXPECT_TRUE(f.faces.isEmpty());
        EXPECT_TRUE(f.items.empty());
    }
    FormLayoutData f;
    // 54 bytes are just the 14-byte file header and the 40-byte info header: an image of that
    // size, ending exactly at the end of the file, is accepted.
    EXPECT_TRUE(ParseFormFile(bitmapFile + Bmp(54, 54), &f));
}

TEST(FormLayout, PageThatFailedToLoadDrawsNothing)
{
    FormsTestApp();
    TestDir dir;
    CGraphicFormPage page;
    EXPECT_FALSE(page.Load(nullptr, dir.file(QStringLiteral("missing.bin"))));
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter p(&image);
    EXPECT_FALSE(page.Draw(&p, nullptr));
}

TEST(FormLayout, PagesSharingAContextTakeTheLastVersion)
{
    FormsTestApp();
    TestDir dir;
    const QString v1 = dir.file(QStringLiteral("v1.bin")), v2 = dir.file(QStringLiteral("v2.bin"));
    for (auto [path, version] : {std::pair{v1, 1}, std::pair{v2, 2}}) {
        // The file is closed by its destructor at the end of each pass, before either page loads
        // it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(EncodeFormFile(TwoItems(), version));
    }
    // Declared before the pages, so it is destroyed after them and their pointers to it stay
    // valid.
    CGraphicDrawContext shared;
    CGraphicFormPage a, b;
    ASSERT_TRUE(a.Load(&shared, v1));
    ASSERT_TRUE(b.Load(&shared, v2));
    EXPECT_EQ(a.Context(), &shared);
    EXPECT_EQ(shared.m_nPfeVersion, 2);
    a.Free(); // the caller's context is not the page's to delete
    EXPECT_EQ(shared.m_nPfeVersion, 2);
}
