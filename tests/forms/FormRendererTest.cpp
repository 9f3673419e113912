// SPDX-License-Identifier: GPL-3.0-or-later
// The form renderer on an A4 page image (2100 × 2970, one pixel per
// 0.1 mm) and on the recording page.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "FormsTestSupport.h"
#include "forms/GraphicDrawContext.h"
#include "printing/PrintDCEX.h"
#include "printing/RecordingSurface.h"

namespace {
QImage Page()
{
    FormsTestApp();
    QImage image(2100, 2970, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

bool Ink(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

// Any ink within d pixels of (x, y).
bool InkNear(const QImage &image, int x, int y, int d = 1)
{
    for (int dy = -d; dy <= d; ++dy)
        for (int dx = -d; dx <= d; ++dx)
            if (Ink(image, x + dx, y + dy))
                return true;
    return false;
}

void Draw(CGraphicDrawContext &ctx, QPaintDevice *device, const std::vector<FormItem> &items,
          FormItemCallback cb = nullptr, void *arg = nullptr, int mask = 31)
{
    QPainter p(device);
    ctx.DrawItems(&p, items, {QStringLiteral("ＭＳ 明朝")}, cb, arg, mask);
}

std::vector<int> g_called;
void Record(QPainter *, int index, FormItem *, void *)
{
    g_called.push_back(index);
}
} // namespace

TEST(FormRenderer, ShapesLandOnTheirPixels)
{
    QImage page = Page();
    CGraphicDrawContext ctx;
    Draw(ctx, &page,
         {MakeItem(kFormLine, 100, 100, 500, 100, 1), MakeItem(kFormRect, 600, 600, 800, 700, 1),
          MakeItem(kFormFillRect, 1000, 1000, 1100, 1100, 0), MakeItem(kFormEllipse, 200, 1200, 400, 1300, 1),
          MakeItem(kFormHalfEllipse, 200, 1500, 400, 1700, 1), MakeItem(kFormRoundRect, 1200, 200, 1400, 300, 1)});
    EXPECT_TRUE(InkNear(page, 300, 100));
    EXPECT_FALSE(InkNear(page, 300, 110));
    EXPECT_TRUE(InkNear(page, 700, 600));  // rectangle: top side
    EXPECT_TRUE(InkNear(page, 800, 650));  // right side
    EXPECT_FALSE(InkNear(page, 700, 650)); // hollow
    EXPECT_TRUE(Ink(page, 1050, 1050));    // filled
    EXPECT_FALSE(Ink(page, 1105, 1050));
    EXPECT_TRUE(InkNear(page, 200, 1250)); // ellipse: left and top extremes
    EXPECT_TRUE(InkNear(page, 300, 1200));
    EXPECT_FALSE(InkNear(page, 300, 1250));
    // Half ellipse counter-clockwise from the top-left ray to the
    // bottom-right ray: the left and bottom of the ellipse, not the top
    // or right.
    EXPECT_TRUE(InkNear(page, 200, 1600));
    EXPECT_TRUE(InkNear(page, 300, 1700));
    EXPECT_FALSE(InkNear(page, 300, 1500, 3));
    EXPECT_FALSE(InkNear(page, 400, 1600, 3));
    // Rounded rectangle: sides inset by the radius, corners bent inwards.
    EXPECT_TRUE(InkNear(page, 1300, 200));
    EXPECT_FALSE(InkNear(page, 1200, 200, 1));
}

TEST(FormRenderer, PenCodesGiveWidthsAndDashes)
{
    struct Case {
        int code, width;
        FormPenSpec::Style style;
        int dash;
    } cases[] = {{0, 0, FormPenSpec::Solid, 0}, {5, 5, FormPenSpec::Solid, 0}, {6, 1, FormPenSpec::Dotted, 0},
                 {10, 5, FormPenSpec::Dotted, 0}, {11, 1, FormPenSpec::Dashed, 5}, {12, 2, FormPenSpec::Dashed, 7}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const FormPenSpec pen = ComputeFormPen(c.code);
        EXPECT_EQ(pen.width, c.width);
        EXPECT_EQ(pen.style, c.style);
        EXPECT_EQ(pen.dash, c.dash);
    }
    // Code 12 on the page: 7 units of ink, 7 of paper, flat ends.
    QImage page = Page();
    CGraphicDrawContext ctx;
    Draw(ctx, &page, {MakeItem(kFormLine, 100, 500, 300, 500, 12)});
    std::vector<bool> row;
    for (int x = 100; x < 156; ++x)
        row.push_back(Ink(page, x, 500) || Ink(page, x, 499));
    for (int x = 0; x < 56; ++x)
        EXPECT_EQ(row[x], (x / 7) % 2 == 0) << "x = " << 100 + x;
}

TEST(FormRenderer, MediumFollowsTheSurface)
{
    CGraphicDrawContext ctx;
    const std::vector<FormItem> items = {MakeItem(kFormLine, 100, 100, 200, 100, 1, {}, 1),
                                         MakeItem(kFormLine, 100, 300, 200, 300, 1, {}, 2),
                                         MakeItem(kFormLine, 100, 500, 200, 500, 1, {}, 0)};
    QImage page = Page();
    Draw(ctx, &page, items);
    EXPECT_TRUE(InkNear(page, 150, 100));  // screen only
    EXPECT_FALSE(InkNear(page, 150, 300)); // paper only
    EXPECT_TRUE(InkNear(page, 150, 500));

    CRecordingSurface paper;
    Draw(ctx, &paper, items);
    ASSERT_EQ(paper.shapes().size(), 2u);
    EXPECT_EQ(paper.shapes()[0].line.y1(), 300);
    EXPECT_EQ(paper.shapes()[1].line.y1(), 500);

    // The framework's print preview counts as printing.
    QImage preview = Page();
    ctx.m_nPrintingOverride = 1;
    Draw(ctx, &preview, items);
    EXPECT_FALSE(InkNear(preview, 150, 100));
    EXPECT_TRUE(InkNear(preview, 150, 300));
}

TEST(FormRenderer, LayersAndTheCallback)
{
    CGraphicDrawContext ctx;
    CRecordingSurface paper;
    g_called.clear();
    Draw(ctx, &paper,
         {MakeItem(kFormLine, 0, 10, 50, 10, 1, {}, 0, 3), MakeItem(kFormField, 0, 0, 50, 50, 0, QStringLiteral("7"), 0, 3),
          MakeItem(kFormBitmap, 0, 0, 5, 5, 0), MakeItem(15, 0, 0, 5, 5, 0),
          MakeItem(kFormText, 0, 0, 100, 40, 10, QStringLiteral("T")), MakeItem(kFormLine, 0, 20, 50, 20, 1, {}, 0, 2),
          MakeItem(kFormField, 0, 0, 5, 5, 0, QStringLiteral("8"), 0, 5), MakeItem(kFormField, 0, 0, 5, 5, 0, {}, 1, 0)},
         Record, nullptr, 7);
    // Layer 3 is hidden, but its field still reaches the callback; the
    // bitmap and an undrawn type do too; the text never does; an item on
    // the wrong medium gets nothing.
    EXPECT_EQ(g_called, (std::vector<int>{1, 2, 3, 6}));
    ASSERT_EQ(paper.shapes().size(), 1u);
    EXPECT_EQ(paper.shapes()[0].line.y1(), 20);
}

TEST(FormRenderer, CallbackGetsTheScaledBox)
{
    CGraphicDrawContext ctx;
    ctx.m_nScale = 60;
    CRecordingSurface paper;
    static FormItem seen;
    Draw(ctx, &paper, {MakeItem(kFormField, 105, 205, 1001, -15, 0, QStringLiteral("3"))},
         [](QPainter *, int, FormItem *item, void *) { seen = *item; });
    EXPECT_EQ(seen.left, 63);
    EXPECT_EQ(seen.top, 123);
    EXPECT_EQ(seen.right, 600); // 600.6 truncated
    EXPECT_EQ(seen.bottom, -9); // toward zero
    EXPECT_EQ(seen.text, QStringLiteral("3"));
}

TEST(FormRenderer, FontsFromTheSizeWord)
{
    struct Case {
        int scale, size, angle;
        int height, width;
        bool bold;
        int escapement;
    } cases[] = {
        {100, 10 | 0x200, 0, 35, 11, false, 0},  {100, 10 | 0x400, 0, 35, 42, false, 0},
        {100, 10 | 0x600, 0, 35, 11, false, 0},  {100, 9 | 0x800 | 0x100, 0, 31, 0, true, 2700},
        {60, 10, 45, 21, 0, false, 450},         {100, 0 | 0x600, 0, 0, 0, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        const FormFontSpec f = ComputeFormFont(c.scale, c.size, c.angle);
        EXPECT_EQ(f.height, c.height);
        EXPECT_EQ(f.width, c.width);
        EXPECT_EQ(f.bold, c.bold);
        EXPECT_EQ(f.escapement, c.escapement);
    }
    CGraphicDrawContext ctx;
    CRecordingSurface paper;
    Draw(ctx, &paper, {MakeItem(kFormText, 100, 100, 600, 160, 10 | 0x200, QStringLiteral("償却資産"))});
    ASSERT_EQ(paper.texts().size(), 1u);
    EXPECT_EQ(paper.texts()[0].height, 35);
    EXPECT_LT(paper.texts()[0].stretch, 100);
}

TEST(FormRenderer, CircledGroupsInBothVersions)
{
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        CGraphicDrawContext ctx;
        ctx.m_nPfeVersion = version;
        std::vector<FormTextOut> outs;
        ctx.m_textTrace = [&](const FormTextOut &o) { outs.push_back(o); };
        CRecordingSurface paper;
        Draw(ctx, &paper, {MakeItem(kFormText, 100, 100, 400, 150, 10, QStringLiteral("~1~"))});
        if (version == 1) {
            // The digit alone, condensed and centred in its own cell, and
            // an outline of four curves around it.
            ASSERT_EQ(outs.size(), 1u);
            EXPECT_EQ(outs[0].text, QStringLiteral("1"));
            EXPECT_LT(outs[0].stretch, 100);
            EXPECT_TRUE(outs[0].flags & DT_CENTER);
            EXPECT_EQ(outs[0].box.top(), 101);
        } else {
            // The digit in the 0.8 font, then the large circle over it.
            ASSERT_EQ(outs.size(), 2u);
            EXPECT_EQ(outs[0].text, QStringLiteral("1"));
            EXPECT_EQ(outs[0].height, 28);
            EXPECT_EQ(outs[1].text, QStringLiteral("◯"));
            EXPECT_EQ(outs[1].height, 35);
            EXPECT_EQ(outs[1].box.left(), outs[0].box.left());
        }
    }
}

TEST(FormRenderer, SpreadText)
{
    CGraphicDrawContext ctx;
    std::vector<FormTextOut> outs;
    ctx.m_textTrace = [&](const FormTextOut &o) { outs.push_back(o); };
    CRecordingSurface paper;
    FormItem one = MakeItem(kFormText, 100, 100, 500, 150, 10, QStringLiteral("円"));
    one.align = 3;
    Draw(ctx, &paper, {one});
    // One unit has no gap to spread into (and no division by zero): it
    // goes to the right edge.
    ASSERT_EQ(outs.size(), 1u);
    EXPECT_TRUE(outs[0].flags & DT_RIGHT);
    EXPECT_EQ(outs[0].box, QRect(QPoint(100, 100), QPoint(499, 149)));

    outs.clear();
    FormItem three = one;
    three.text = QStringLiteral("取得価額");
    Draw(ctx, &paper, {three});
    ASSERT_EQ(outs.size(), 4u);
    EXPECT_EQ(outs[0].box.left(), 100);
    EXPECT_TRUE(outs[3].flags & DT_RIGHT);
    EXPECT_LT(outs[1].box.left(), outs[2].box.left());
    EXPECT_GT(outs[1].box.left() - outs[0].box.left(), 100); // spread out, not packed

    // Version 2 places every unit by cells; one unit and an empty text
    // divide nothing by zero either.
    ctx.m_nPfeVersion = 2;
    for (const QString &t : {QStringLiteral("円"), QStringLiteral("~1~"), QString()}) {
        outs.clear();
        FormItem item = one;
        item.text = t;
        Draw(ctx, &paper, {item});
        if (t.isEmpty()) {
            EXPECT_TRUE(outs.empty());
        }
        for (const FormTextOut &o : outs) {
            EXPECT_GE(o.at.x(), 100);
            EXPECT_LT(o.at.x(), 500);
        }
    }
}

TEST(FormRenderer, VerticalBracketsTurnInVersionTwo)
{
    CGraphicDrawContext ctx;
    ctx.m_nPfeVersion = 2;
    std::vector<FormTextOut> outs;
    ctx.m_textTrace = [&](const FormTextOut &o) { outs.push_back(o); };
    CRecordingSurface paper;
    FormItem item = MakeItem(kFormText, 100, 100, 160, 400, 10, QStringLiteral("「あ」"));
    item.align = 0x300; // vertical, left
    Draw(ctx, &paper, {item});
    ASSERT_EQ(outs.size(), 3u);
    EXPECT_EQ(outs[0].escapement, -900);
    EXPECT_EQ(outs[1].escapement, 0);
    EXPECT_EQ(outs[2].escapement, -900);
    EXPECT_EQ(outs[1].at.x(), 100);
    EXPECT_GT(outs[0].at.x(), outs[2].at.x()); // w + 3 against w − 3
    EXPECT_EQ(outs[0].at.x() - outs[2].at.x(), 6);
    EXPECT_LT(outs[0].at.y(), outs[1].at.y());
    EXPECT_LT(outs[1].at.y(), outs[2].at.y());
}

TEST(FormRenderer, WavyLineOfFortyUnitsDrawsThreePeriods)
{
    QImage page = Page();
    CGraphicDrawContext ctx;
    Draw(ctx, &page, {MakeItem(kFormWavy, 100, 800, 140, 810, 1)});
    // Periods end at 120, 140 and 160: ink up to 20 beyond the end point.
    bool beyond = false;
    for (int x = 150; x < 160; ++x)
        for (int y = 798; y <= 812; ++y)
            beyond = beyond || Ink(page, x, y);
    EXPECT_TRUE(beyond);
    for (int x = 163; x < 200; ++x)
        for (int y = 795; y <= 815; ++y)
            EXPECT_FALSE(Ink(page, x, y)) << x << "," << y;
    for (int x = 0; x < 99; ++x)
        EXPECT_FALSE(Ink(page, x, 805));
}

TEST(FormRenderer, EmptyTextDrawsNothing)
{
    CGraphicDrawContext ctx;
    CRecordingSurface paper;
    for (int align : {0, 3, 0x300}) {
        FormItem item = MakeItem(kFormText, 0, 0, 100, 100, 10, QString());
        item.align = align;
        Draw(ctx, &paper, {item});
    }
    EXPECT_TRUE(paper.texts().empty());
}
