// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped form layouts: every cell the reports fill exists and lies on
// the page, the printed texts fit their boxes, and only the edition line
// carries the era year that printing replaces. The return's sheets number
// their fields 0, 1, 2, ... in file order, since the screen addresses a
// field by its position.
#include <gtest/gtest.h>

#include <set>

#include <QDir>
#include <QFontMetricsF>
#include <QPainter>

#include "FormsTestSupport.h"
#include "forms/FormPage.h"
#include "printing/FontFaces.h"
#include "printing/RecordingSurface.h"

namespace {
struct LayoutCase {
    const char *file;
    int width, height;
    std::set<int> cells;
};

std::set<int> Schedule16Cells(int perColumn, int columnBase, std::initializer_list<int> others, int columns = 5)
{
    std::set<int> cells(others);
    for (int c = 0; c < columns; ++c)
        for (int k = 0; k < perColumn; ++k)
            cells.insert(columnBase + perColumn * c + k);
    return cells;
}

const LayoutCase &Case(int i)
{
    static const std::vector<LayoutCase> cases = {
        {"TVRBP16010.bin", 2100, 2970, Schedule16Cells(55, 8, {0, 1, 2, 3, 4, 5, 6, 283, 284})},
        {"TVRBP16011.bin", 2100, 2970, Schedule16Cells(55, 8, {0, 1, 2, 3, 4, 5, 6, 283, 284})},
        {"TVRBP16020.bin", 2100, 2970, Schedule16Cells(61, 0, {305, 306, 307, 308, 309, 310, 311, 313, 314})},
        {"TVRBP16021.bin", 2100, 2970, Schedule16Cells(61, 0, {305, 306, 307, 308, 309, 310, 311, 313, 314})},
        {"TVRBP16041.bin", 2100, 2970, Schedule16Cells(52, 0, {260, 261, 262, 263, 264, 265, 266, 267})},
        {"TVRBP16042.bin", 2100, 2970, Schedule16Cells(52, 0, {260, 261, 262, 263, 264, 265, 266, 267})},
        {"TVRBP16061.bin", 2100, 2970, Schedule16Cells(20, 0, {100, 101, 102, 103, 104, 105, 106, 113, 125, 137, 149, 161})},
        {"TVRBP16070.bin", 2100, 2970, Schedule16Cells(7, 0, {105, 106, 107, 108, 109, 110, 111, 112}, 15)},
        // (八): the 「当期分」 column (the report's first) has no period dates.
        {"TVRBP16080.bin", 2100, 2970, [] {
             std::set<int> cells = Schedule16Cells(15, 0, {90, 91, 92, 93, 94, 95, 96}, 6);
             for (int k = 0; k < 6; ++k)
                 cells.erase(k);
             return cells;
         }()},
    };
    return cases[size_t(i)];
}

// Printed texts fit their boxes and lie on the sheet.
void ExpectTextsFit(const std::vector<FormTextOut> &outs, const QRect &sheet)
{
    for (const FormTextOut &o : outs) {
        if (o.box.isEmpty())
            continue;
        QFont font = MakePrintFont(QStringLiteral("ＭＳ 明朝"), o.height, QFont::Normal, false);
        font.setStretch(o.stretch);
        const double w = QFontMetricsF(font).horizontalAdvance(o.text);
        EXPECT_LE(w, o.box.width() + 2) << o.text.toStdString();
        EXPECT_LE(o.height, o.box.height() + 2) << o.text.toStdString();
        EXPECT_TRUE(sheet.contains(o.box)) << o.text.toStdString();
    }
}

std::map<int, QRect> *g_cells = nullptr;
void CollectCell(QPainter *, int, FormItem *item, void *)
{
    (*g_cells)[item->text.toInt()] = QRect(QPoint(item->left, item->top), QPoint(item->right, item->bottom));
}
} // namespace

class FormLayoutFile : public ::testing::TestWithParam<int> {};

TEST_P(FormLayoutFile, CellsTextsAndEditionLine)
{
    FormsTestApp();
    const LayoutCase &c = Case(GetParam());
    SCOPED_TRACE(c.file);
    CGraphicFormPage page;
    ASSERT_TRUE(page.Load(nullptr, QDir(TestDataDir()).filePath(QString::fromLatin1(c.file)))) << page.LastError().toStdString();

    std::map<int, QRect> cells;
    g_cells = &cells;
    page.SetCallback(CollectCell);
    std::vector<FormTextOut> outs;
    page.Context()->m_textTrace = [&](const FormTextOut &o) { outs.push_back(o); };
    CRecordingSurface paper(c.width, c.height);
    {
        QPainter p(&paper);
        ASSERT_TRUE(page.Draw(&p, nullptr));
    }
    const QRect sheet(0, 0, c.width, c.height);
    for (int cell : c.cells) {
        ASSERT_TRUE(cells.count(cell)) << "cell " << cell;
        const QRect r = cells[cell];
        EXPECT_TRUE(sheet.contains(r)) << "cell " << cell;
        EXPECT_GT(r.width(), 20) << "cell " << cell;
        EXPECT_GT(r.height(), 20) << "cell " << cell;
    }
    EXPECT_EQ(cells.size(), c.cells.size()); // no stray field numbers

    ExpectTextsFit(outs, sheet);

    // The era year that printing rewrites sits in the edition line only.
    int editionLines = 0;
    for (const FormItem &item : page.Form().items) {
        if (item.type() == kFormText && item.text.contains(QStringLiteral("二十三"))) {
            ++editionLines;
            EXPECT_EQ(item.text, QStringLiteral("平二十三・四・一以後終了事業年度分"));
        }
    }
    EXPECT_EQ(editionLines, 1);
}

INSTANTIATE_TEST_SUITE_P(Shipped, FormLayoutFile, ::testing::Range(0, 9));

// The return's three sheets (A4 landscape): the field items are numbered
// 0 … n−1 in file order, each on the sheet and large enough to write in.
struct ReturnLayoutCase {
    const char *file;
    int fields;
};

class ReturnLayoutFile : public ::testing::TestWithParam<ReturnLayoutCase> {};

TEST_P(ReturnLayoutFile, FieldsNumberedInFileOrderAndTextsFit)
{
    FormsTestApp();
    const ReturnLayoutCase &c = GetParam();
    SCOPED_TRACE(c.file);
    CGraphicFormPage page;
    ASSERT_TRUE(page.Load(nullptr, QDir(TestDataDir()).filePath(QString::fromLatin1(c.file)))) << page.LastError().toStdString();
    const QRect sheet(0, 0, 2970, 2100);
    int n = 0;
    for (const FormItem &item : page.Form().items) {
        if (item.type() != kFormField)
            continue;
        EXPECT_EQ(item.text, QString::number(n)) << "field at position " << n;
        const QRect r(QPoint(item.left, item.top), QPoint(item.right, item.bottom));
        EXPECT_TRUE(sheet.contains(r)) << "field " << n;
        EXPECT_GE(r.width(), 40) << "field " << n;
        EXPECT_GE(r.height(), 40) << "field " << n;
        EXPECT_GT(item.size & 0xFF, 0) << "field " << n; // the point size its value is written in
        ++n;
    }
    EXPECT_EQ(n, c.fields);

    std::vector<FormTextOut> outs;
    page.Context()->m_textTrace = [&](const FormTextOut &o) { outs.push_back(o); };
    CRecordingSurface paper(sheet.width(), sheet.height());
    {
        QPainter p(&paper);
        ASSERT_TRUE(page.Draw(&p, nullptr));
    }
    EXPECT_FALSE(outs.empty());
    ExpectTextsFit(outs, sheet);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ReturnLayoutFile,
                         ::testing::Values(ReturnLayoutCase{"tvrssz0v2.bin", 106}, ReturnLayoutCase{"tvrssz1.bin", 329},
                                           ReturnLayoutCase{"tvrssz2.bin", 267}));
